// [SECTION] Definition: checking and building the runtime tables
// [SECTION] Parameters
// [SECTION] States and advancing
// [SECTION] Lifecycle and fields

#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/detail/animator_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// CurrentStateName and CurrentClip return references, so the empty result needs an object that
// outlives the call.
const std::string kEmpty;

const char* KindName(AnimatorParameterType t) {
  for (const auto& e : kAnimatorParameterTypeNames)
    if (e.value == t) return e.name;
  return "?";
}

const char* ModeName(AnimatorConditionMode m) {
  for (const auto& e : kAnimatorConditionModeNames)
    if (e.value == m) return e.name;
  return "?";
}

// Which modes each kind of parameter can be tested with, and whether the value must be a
// boolean (true), a number (false), or is not used.
bool ModeAllowed(AnimatorParameterType type, AnimatorConditionMode mode) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Trigger: return mode == M::If;
    case AnimatorParameterType::Bool: return mode == M::If || mode == M::IfNot || mode == M::Equals || mode == M::NotEqual;
    case AnimatorParameterType::Int:
    // Numbers take the comparing modes; If and IfNot ask for a truth value, which a number does
    // not have.
    case AnimatorParameterType::Float: return mode != M::If && mode != M::IfNot;
  }
  return false;
}
}  // namespace

// =============================================================================================
// [SECTION] Definition: checking and building the runtime tables
// =============================================================================================

void Animator::Compile(const AnimatorDefinition& def) {
  // Everything is built in locals and moved into the members after the last check, so a throw
  // leaves the previous tables, current state and state time as they were.
  std::vector<Param> params;
  params.reserve(def.parameters.size());
  for (const AnimatorParameter& p : def.parameters) {
    if (p.name.empty()) throw FieldError("a parameter has no name");
    const int32_t hash = StringToHash(p.name);
    // At run time parameters are found by hash alone, so two names with one hash could not be told
    // apart. params grows in step with def.parameters, which lets index i name the earlier of the
    // two in the message.
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].hash == hash)
        throw FieldError(def.parameters[i].name == p.name ? "parameter '" + p.name + "' is listed twice"
                                                          : "parameters '" + def.parameters[i].name + "' and '" + p.name + "' have the same hash");
    // Only a Bool takes its default from defaultBool. A Trigger shares the same flag but starts
    // unset, whatever the definition says.
    params.push_back({hash, p.type, p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Bool && p.defaultBool});
  }

  // Searches the definition and not the half-built states list, so a transition can lead to a
  // state listed further down. The index is valid in both, as they keep the same order.
  auto stateIndex = [&](const std::string& name) {
    for (size_t i = 0; i < def.states.size(); ++i)
      if (def.states[i].name == name) return static_cast<int>(i);
    return -1;
  };
  std::vector<State> states;
  states.reserve(def.states.size());
  for (const AnimatorState& s : def.states) {
    if (s.name.empty()) throw FieldError("a state has no name");
    const int32_t hash = StringToHash(s.name);
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].hash == hash)
        throw FieldError(def.states[i].name == s.name ? "state '" + s.name + "' is listed twice"
                                                      : "states '" + def.states[i].name + "' and '" + s.name + "' have the same hash");
    State state{hash, {}};
    for (const AnimatorTransition& t : s.transitions) {
      const std::string where = "state '" + s.name + "', transition to '" + t.to + "'";
      Transition tr{stateIndex(t.to), {}, t.exitTime.has_value(), t.exitTime.value_or(0)};
      if (tr.to < 0) throw FieldError(where + ": no such state");
      // Written as a negated test so that NaN is refused too: every comparison with NaN is false.
      if (tr.hasExitTime && !(tr.exitTime >= 0 && std::isfinite(tr.exitTime)))
        throw FieldError(where + ": the exit time must be 0 or more");
      for (const AnimatorCondition& c : t.conditions) {
        int param = -1;
        // Parameter names are known to be unique by now, so at most one entry matches, and its
        // index is also the index in params.
        for (size_t i = 0; i < def.parameters.size(); ++i)
          if (def.parameters[i].name == c.parameter) param = static_cast<int>(i);
        if (param < 0) throw FieldError(where + ": no parameter '" + c.parameter + "'");
        const AnimatorParameterType type = params[static_cast<size_t>(param)].type;
        if (!ModeAllowed(type, c.mode))
          throw FieldError(where + ": a " + KindName(type) + " parameter ('" + c.parameter + "') cannot be tested with '" +
                           ModeName(c.mode) + "'");
        // If and IfNot read only the parameter, so whatever value was authored with them goes
        // unchecked.
        const bool compares = c.mode != AnimatorConditionMode::If && c.mode != AnimatorConditionMode::IfNot;
        if (compares && c.value.isBool != (type == AnimatorParameterType::Bool))
          throw FieldError(where + ": '" + c.parameter + "' is compared with a " + (c.value.isBool ? "boolean" : "number") +
                           ", expected a " + (type == AnimatorParameterType::Bool ? "boolean" : "number"));
        // Greater and Less may use a fraction: "greater than 2.5" holds for an int from 3 up. An
        // int can never equal 2.5, so Equals would never hold and NotEqual would always hold.
        if (compares && type == AnimatorParameterType::Int && c.value.number != std::floor(c.value.number) &&
            c.mode != AnimatorConditionMode::Greater && c.mode != AnimatorConditionMode::Less)
          throw FieldError(where + ": the int parameter '" + c.parameter + "' is compared with a fraction");
        tr.conditions.push_back({param, c.mode, c.value});
      }
      if (tr.conditions.empty() && !tr.hasExitTime)
        throw FieldError(where + ": it has neither conditions nor an exit time (it would fire every frame)");
      state.transitions.push_back(std::move(tr));
    }
    states.push_back(std::move(state));
  }

  // Without a named entry state the first one is used. With no states at all the index stays 0 and
  // points at nothing, which is why the methods that use current_ check for an empty states_
  // first.
  int entry = 0;
  if (!def.entryState.empty()) {
    entry = stateIndex(def.entryState);
    if (entry < 0) throw FieldError("no entry state '" + def.entryState + "'");
  }

  // From here on nothing throws a FieldError. Parameters return to their defaults and the entry
  // state starts at time 0, without stateEntered_ being invoked. Clearing reported_ lets a hash be
  // warned about again under the new definition.
  params_ = std::move(params);
  states_ = std::move(states);
  entry_ = entry;
  current_ = entry;
  stateTime_ = 0;
  reported_.clear();
}

bool Animator::SetDefinition(AnimatorDefinition definition, std::string* error) {
  try {
    // Compiled before definition_ is replaced, so a refused definition leaves both the old one and
    // its tables in use. The two must match index for index, because Lookup and Play use table
    // indices to read definition_.
    Compile(definition);
  } catch (const FieldError& e) {
    if (error) *error = e.what();
    return false;
  }
  definition_ = std::move(definition);
  return true;
}

// =============================================================================================
// [SECTION] Parameters
// =============================================================================================

int Animator::Find(int32_t hash) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// Shared by the parameter setters and getters: returns the index only if both hash and type match,
// otherwise -1. Setters then do nothing, and getters return false or 0.
int Animator::Lookup(int32_t hash, AnimatorParameterType type, const char* call) const {
  const int i = Find(hash);
  if (i >= 0 && params_[static_cast<size_t>(i)].type == type) return i;
  // Once per hash: a script calling every frame would otherwise fill the log.
  if (std::find(reported_.begin(), reported_.end(), hash) != reported_.end()) return -1;
  // The record is kept by hash alone, so a parameter used with two different wrong types is
  // reported for the first one only.
  reported_.push_back(hash);
  std::string text = "Animator on '" + gameObject().Name() + "': " + call + ": ";
  if (i < 0) {
    text += "no parameter with hash " + std::to_string(hash);
  } else {
    const AnimatorParameter& p = definition_.parameters[static_cast<size_t>(i)];
    text += "parameter '" + p.name + "' is a " + KindName(p.type) + ", not a " + KindName(type);
  }
  Log::Warning(text);
  return -1;
}

void Animator::SetTrigger(int32_t hash) {
  // The flag stays set across frames until a transition that tests it is taken or ResetTrigger
  // clears it.
  if (int i = Lookup(hash, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(int32_t hash) {
  if (int i = Lookup(hash, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) params_[static_cast<size_t>(i)].b = false;
}
bool Animator::IsTriggerSet(int32_t hash) const {
  const int i = Lookup(hash, AnimatorParameterType::Trigger, "IsTriggerSet");
  return i >= 0 && params_[static_cast<size_t>(i)].b;
}
void Animator::SetBool(int32_t hash, bool value) {
  if (int i = Lookup(hash, AnimatorParameterType::Bool, "SetBool"); i >= 0) params_[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(int32_t hash) const {
  const int i = Lookup(hash, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && params_[static_cast<size_t>(i)].b;
}
void Animator::SetInteger(int32_t hash, int32_t value) {
  if (int i = Lookup(hash, AnimatorParameterType::Int, "SetInteger"); i >= 0) params_[static_cast<size_t>(i)].i = value;
}
int32_t Animator::GetInteger(int32_t hash) const {
  const int i = Lookup(hash, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
void Animator::SetFloat(int32_t hash, float value) {
  if (int i = Lookup(hash, AnimatorParameterType::Float, "SetFloat"); i >= 0) params_[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(int32_t hash) const {
  const int i = Lookup(hash, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}

bool Animator::Holds(const Condition& c) const {
  const Param& p = params_[static_cast<size_t>(c.param)];
  using M = AnimatorConditionMode;
  switch (p.type) {
    // No look at the mode is needed, as Compile accepts only If for a trigger.
    case AnimatorParameterType::Trigger: return p.b;
    case AnimatorParameterType::Bool:
      switch (c.mode) {
        case M::If: return p.b;
        case M::IfNot: return !p.b;
        case M::Equals: return p.b == c.value.boolean;
        case M::NotEqual: return p.b != c.value.boolean;
        default: return false;
      }
    case AnimatorParameterType::Int:
    case AnimatorParameterType::Float: {
      // Both kinds are compared as doubles, which hold every 32-bit integer and every float
      // exactly.
      const double v = p.type == AnimatorParameterType::Int ? static_cast<double>(p.i) : static_cast<double>(p.f);
      // A float compares with the authored value as a float, so that "equals 0.3" matches SetFloat(0.3f).
      const double w = p.type == AnimatorParameterType::Float ? static_cast<double>(static_cast<float>(c.value.number)) : c.value.number;
      switch (c.mode) {
        case M::Greater: return v > w;
        case M::Less: return v < w;
        case M::Equals: return v == w;
        case M::NotEqual: return v != w;
        default: return false;
      }
    }
  }
  return false;
}

// =============================================================================================
// [SECTION] States and advancing
// =============================================================================================

int Animator::FindState(int32_t hash) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

const std::string& Animator::CurrentStateName() const { return states_.empty() ? kEmpty : CurrentAuthored().name; }
int32_t Animator::CurrentStateHash() const { return states_.empty() ? 0 : states_[static_cast<size_t>(current_)].hash; }
const std::string& Animator::CurrentClip() const { return states_.empty() ? kEmpty : CurrentAuthored().clip; }

double Animator::NormalizedTime() const {
  if (states_.empty()) return 0;
  const float length = CurrentAuthored().length;
  // Not wrapped for looping states: 5 s into a 2 s state gives 2.5. A state without a length
  // counts as finished, at 1.
  return length > 0 ? stateTime_ / length : 1.0;
}

double Animator::ClipTime() const {
  if (states_.empty()) return 0;
  const AnimatorState& s = CurrentAuthored();
  if (s.length <= 0) return 0;
  // Unlike NormalizedTime, this stays within the clip: at 5 s in a 2 s clip, a looping state gives
  // 1 s and any other stays at the end, 2 s.
  return s.loop ? std::fmod(stateTime_, static_cast<double>(s.length)) : std::min(stateTime_, static_cast<double>(s.length));
}

void Animator::Play(int32_t stateHash, float normalizedTime) {
  const int s = FindState(stateHash);
  if (s < 0) {
    Log::Warning("Animator on '" + gameObject().Name() + "': Play: no state with hash " + std::to_string(stateHash));
    return;
  }
  // A negative, infinite or NaN start becomes the beginning of the state, so stateTime_ cannot be
  // spoiled by the caller.
  const float t = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
  // Converts a fraction of the length into seconds: 0.5 in a 3 s state starts at 1.5 s. Playing
  // the state that is already current enters it again and notifies subscribers.
  Enter(s, static_cast<double>(t) * definition_.states[static_cast<size_t>(s)].length);
}

void Animator::Enter(int state, double time) {
  // State and time are set before the subscribers run, so they see the new state, and a Play call
  // made from one of them is not overwritten afterwards.
  current_ = state;
  stateTime_ = time;
  // A copy: a subscriber may replace the definition.
  const std::string name = CurrentAuthored().name;
  stateEntered_.Invoke(name);
}

void Animator::Advance(float deltaTime) {
  if (states_.empty()) return;
  const AnimatorState& authored = CurrentAuthored();
  // Negative frame times count as zero, so time never runs backwards through deltaTime. The
  // animator's and the state's speeds multiply: 0.02 s at speeds 2 and 1.5 adds 0.06 s.
  stateTime_ += static_cast<double>(std::max(deltaTime, 0.0f)) * speed_ * authored.speed;
  // Tried in authored order, and the first one that passes wins, so the order in the definition is
  // the priority. At most one transition is taken per call, even when a long frame would cover
  // several.
  for (const Transition& t : states_[static_cast<size_t>(current_)].transitions) {
    // Frame times are floats: 25 frames of 0.02 s sum to a hair under 0.5 s, which must count.
    const double exitAt = static_cast<double>(t.exitTime) * authored.length;
    // The exit time is a fraction of the state's length: 0.75 of a 2 s state is 1.5 s. Since
    // stateTime_ is not wrapped, the point stays passed once reached, and a transition with
    // conditions can still fire later, whenever they come to hold.
    if (t.hasExitTime && stateTime_ + 1e-6 < exitAt) continue;
    // An empty list passes, which leaves the exit time as the only requirement.
    if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const Condition& c) { return Holds(c); })) continue;
    // Triggers are used up only by the transition that is taken, and only those it tests; a
    // transition that fails on another condition leaves them set. Clearing comes before Enter, so
    // a trigger set by a subscriber survives.
    for (const Condition& c : t.conditions)
      if (params_[static_cast<size_t>(c.param)].type == AnimatorParameterType::Trigger) params_[static_cast<size_t>(c.param)].b = false;
    // Time past the exit point carries into the next state, so repeated cycles do not drift.
    const double carried = t.hasExitTime ? std::max(stateTime_ - exitAt, 0.0) : 0.0;
    // With the exit at 1.5 s and the time at 1.52 s, the next state starts at 0.02 s. The
    // tolerance above can let a transition fire slightly early, and the clamp then keeps the
    // carried time from going negative.
    Enter(t.to, carried);
    // Leaving at once also matters for memory: a subscriber may have replaced the definition
    // during Enter, after which t, authored and the list being looped over may no longer exist.
    return;
  }
}

// =============================================================================================
// [SECTION] Lifecycle and fields
// =============================================================================================

void Animator::OnEnable() {
  // With no current engine there is no system to join, and the animator is simply not registered.
  if (Engine* e = Engine::TryCurrent()) detail::AnimatorSystem::For(*e).Add(*this);
}

void Animator::OnDisable() {
  // A negative slot means the animator is not registered, so there is nothing to remove.
  if (slot_ < 0) return;
  // Asks for an existing system instead of calling For, so that disabling does not need one to be
  // present.
  if (Engine* e = Engine::TryCurrent())
    if (auto* s = e->GetSubsystem<detail::AnimatorSystem>()) s->Remove(*this);
}

void Animator::Fields(FieldArchive& a) {
  Component::Fields(a);
  // The lower limit of 0 keeps loaded speeds from running states backwards.
  a("speed", speed_, FieldLimits<float>{0, 1e6f});
  a("parameters", definition_.parameters);
  a("states", definition_.states);
  a("entryState", definition_.entryState);
  // Only reading rebuilds the tables, which also restarts at the entry state; writing leaves a
  // running animator undisturbed. A bad definition leaves here as a FieldError for the caller to
  // handle.
  if (a.Reading()) Compile(definition_);
}

}  // namespace engine
