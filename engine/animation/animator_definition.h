#pragma once
// The authored form of an animation state machine: parameters, states with their clips, and
// transitions on parameter conditions. Read from scene and template JSON by the Animator.
//
//   {"type": "Animator",
//    "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 1}],
//    "entryState": "Idle",
//    "states": [
//      {"name": "Idle", "clip": "Idle", "length": 1, "loop": true,
//       "transitions": [{"to": "Attack", "conditions": [{"parameter": "Attack", "mode": "if"}]}]},
//      {"name": "Attack", "clip": "Attack", "length": 0.5,
//       "transitions": [{"to": "Idle", "exitTime": 1}]}]}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/core/named_enum.h"

namespace engine {

/// The four kinds of parameter.
enum class AnimatorParameterType : int32_t { Trigger = 0, Bool = 1, Int = 2, Float = 3 };
inline constexpr EnumName<AnimatorParameterType> kAnimatorParameterTypeNames[] = {
    {AnimatorParameterType::Trigger, "trigger"},
    {AnimatorParameterType::Bool, "bool"},
    {AnimatorParameterType::Int, "int"},
    {AnimatorParameterType::Float, "float"}};
template <>
struct FieldCodec<AnimatorParameterType> : NamedEnumCodec<AnimatorParameterType, kAnimatorParameterTypeNames> {};

/// How a condition tests its parameter. `If` holds for a set trigger or a true bool, `IfNot`
/// for a false bool; `Equals` and `NotEqual` compare a bool, int or float with the value (floats
/// exactly); `Greater` and `Less` compare an int or float with it.
enum class AnimatorConditionMode : int32_t { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };
inline constexpr EnumName<AnimatorConditionMode> kAnimatorConditionModeNames[] = {
    {AnimatorConditionMode::If, "if"},           {AnimatorConditionMode::IfNot, "ifNot"},
    {AnimatorConditionMode::Greater, "greater"}, {AnimatorConditionMode::Less, "less"},
    {AnimatorConditionMode::Equals, "equals"},   {AnimatorConditionMode::NotEqual, "notEqual"}};
template <>
struct FieldCodec<AnimatorConditionMode> : NamedEnumCodec<AnimatorConditionMode, kAnimatorConditionModeNames> {};

/// A condition's comparison value, authored as a number or a boolean.
struct AnimatorValue {
  double number = 0;
  bool boolean = false;
  bool isBool = false;
};
template <>
struct FieldCodec<AnimatorValue> {
  static void Read(const Json& j, AnimatorValue& v, FieldArchive&);
  static Json Write(const AnimatorValue& v, FieldArchive&) { return v.isBool ? Json(v.boolean) : Json(v.number); }
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  /// The value the parameter starts with (authored as "default", of the parameter's kind).
  float defaultFloat = 0;
  int32_t defaultInt = 0;
  bool defaultBool = false;
  void Fields(FieldArchive& a);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  AnimatorValue value;
  void Fields(FieldArchive& a);
};

struct AnimatorTransition {
  /// The state entered when the transition fires.
  std::string to;
  /// Every one must hold (none: the exit time alone decides).
  std::vector<AnimatorCondition> conditions;
  /// When set, the transition waits until the state's normalized time reaches it (1 = one play
  /// of the clip).
  std::optional<float> exitTime;
  void Fields(FieldArchive& a);
};

struct AnimatorState {
  std::string name;
  /// The clip the state plays (a name only: clips here are durations).
  std::string clip;
  /// Seconds of one play of the clip; 0 for a state without a clip.
  float length = 0;
  /// The clip repeats; otherwise its playback holds at its end.
  bool loop = false;
  /// Playback speed factor of this state.
  float speed = 1;
  /// Tried in order; the first that holds fires.
  std::vector<AnimatorTransition> transitions;
  void Fields(FieldArchive& a);
};

/// A whole state machine.
struct AnimatorDefinition {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  /// The state the machine starts in; empty means the first state.
  std::string entryState;
};

}  // namespace engine
