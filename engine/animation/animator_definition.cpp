/*
 * Ties the parts of an authored state machine to their JSON keys, from states through transitions
 * down to conditions, whose value may be a number or a boolean. Names are only carried as strings
 * here, not looked up.
 */
#include "engine/animation/animator_definition.h"

namespace engine {

void FieldCodec<AnimatorValue>::Read(const Json& j, AnimatorValue& v, FieldArchive&) {
  if (j.is_boolean()) {
    v = AnimatorValue{0, j.get<bool>(), true};
  } else if (j.is_number()) {
    // An authored 3 is stored as number 3 with isBool false, and that flag makes Write give back a
    // number instead of a boolean.
    v = AnimatorValue{j.get<double>(), false, false};
  } else {
    detail::ThrowType("a number or a boolean", j);
  }
}

void AnimatorParameter::Fields(FieldArchive& a) {
  a("name", name);
  a("type", type);
  // One "default" key whose kind follows the parameter's (read after the type).
  switch (type) {
    case AnimatorParameterType::Float: a("default", defaultFloat); break;
    case AnimatorParameterType::Int: a("default", defaultInt); break;
    case AnimatorParameterType::Bool: a("default", defaultBool); break;
    // A trigger has no starting value, so no "default" key is handled for it.
    case AnimatorParameterType::Trigger: break;
  }
}

void AnimatorCondition::Fields(FieldArchive& a) {
  a("parameter", parameter);
  a("mode", mode);
  a("value", value);
}

void AnimatorTransition::Fields(FieldArchive& a) {
  a("to", to);
  a("conditions", conditions);
  a("exitTime", exitTime);
}

void AnimatorState::Fields(FieldArchive& a) {
  a("name", name);
  a("clip", clip);
  a("length", length, FieldLimits<float>{0, 1e6f});
  a("loop", loop);
  a("speed", speed, FieldLimits<float>{0, 1e6f});
  a("transitions", transitions);
}

}  // namespace engine
