#pragma once
// An animation state machine on a scene object: named parameters of four kinds, states that
// play clips, and transitions on parameter conditions or a clip's exit time.
//
// Animators advance once per frame after the routines, with the tweens (frame step 7 of
// engine/core/engine.h), by the frame's scaled time: a parameter set in Update or a routine is
// seen in the same frame, and LateUpdate reads the state it led to. At most one transition
// fires per animator per frame. A trigger stays set until a transition that tests it fires
// (it is then cleared) or ResetTrigger.
//
// Parameters and states are addressed by StringToHash of their names (string_hash.h); the name
// forms hash for you. A hash the machine does not know is logged once per animator and hash
// and otherwise ignored (getters give 0 / false).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_definition.h"
#include "engine/animation/string_hash.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

namespace detail { class AnimatorSystem; }

/// Authored as {"type": "Animator", "speed": 1, "parameters": [...], "states": [...],
/// "entryState": "Idle"} (see animator_definition.h). A definition that names an unknown
/// state or parameter, repeats a name, or tests a parameter in a way its kind does not allow
/// fails to load with the reason.
class Animator : public Component {
 public:
  /// Replaces the machine: parameters back to their defaults, the entry state entered. False
  /// (with the reason in `error`, nothing changed) for a definition that would fail to load.
  bool SetDefinition(AnimatorDefinition definition, std::string* error = nullptr);
  const AnimatorDefinition& Definition() const { return definition_; }

  /// Speed factor of the whole machine (0 holds it; negative counts as 0).
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }

  // ---- parameters ---------------------------------------------------------------------------
  /// How many parameters the machine has.
  int ParameterCount() const { return static_cast<int>(params_.size()); }
  /// The authored parameters, in order.
  std::span<const AnimatorParameter> Parameters() const { return definition_.parameters; }
  bool HasParameter(int32_t hash) const { return Find(hash) >= 0; }

  void SetTrigger(int32_t hash);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int32_t hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  /// True while a trigger is set and not yet consumed.
  bool IsTriggerSet(int32_t hash) const;
  void SetBool(int32_t hash, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int32_t hash) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetInteger(int32_t hash, int32_t value);
  void SetInteger(std::string_view name, int32_t value) { SetInteger(StringToHash(name), value); }
  int32_t GetInteger(int32_t hash) const;
  int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  void SetFloat(int32_t hash, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int32_t hash) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }

  // ---- states -------------------------------------------------------------------------------
  /// Enters a state at once, its clip at `normalizedTime` (0 = its start); the same state
  /// starts again. An unknown state is logged and nothing changes.
  void Play(int32_t stateHash, float normalizedTime = 0);
  void Play(std::string_view state, float normalizedTime = 0) { Play(StringToHash(state), normalizedTime); }
  bool HasState(int32_t stateHash) const { return FindState(stateHash) >= 0; }
  /// The current state's name; "" for a machine without states.
  const std::string& CurrentStateName() const;
  /// StringToHash of the current state's name (0 without states).
  int32_t CurrentStateHash() const;
  bool IsInState(std::string_view name) const { return !states_.empty() && CurrentStateHash() == StringToHash(name); }
  /// The current state's clip name ("" when it names none).
  const std::string& CurrentClip() const;
  /// Seconds of clip time since the current state was entered (scaled by the speeds).
  double StateTime() const { return stateTime_; }
  /// StateTime in plays of the clip: 1 at the end of the first play, beyond for loops and held
  /// clips; 1 for a state without a clip.
  double NormalizedTime() const;
  /// Where the clip's playback is: wrapped for a loop, held at the end otherwise.
  double ClipTime() const;

  /// Raised with the state's name each time a state is entered by a transition or Play (not
  /// for the entry state).
  Event<const std::string&>& StateEntered() { return stateEntered_; }

  /// Advances by `deltaTime` seconds (before the speeds) and fires at most one transition; the
  /// animation subsystem calls it once per frame for every enabled animator.
  void Advance(float deltaTime);

  void Fields(FieldArchive& a) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::AnimatorSystem;
  struct Param {
    int32_t hash;
    AnimatorParameterType type;
    float f;
    int32_t i;
    bool b;  // bool value, or a set trigger
  };
  struct Condition {
    int param;
    AnimatorConditionMode mode;
    AnimatorValue value;
  };
  struct Transition {
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
  };
  struct State {
    int32_t hash;
    std::vector<Transition> transitions;
  };
  // Checks `def` and builds the runtime tables; throws FieldError with the reason.
  void Compile(const AnimatorDefinition& def);
  int Find(int32_t hash) const;
  int FindState(int32_t hash) const;
  // The parameter's index for a call, or -1 (logged once per hash) when unknown or of another kind.
  int Lookup(int32_t hash, AnimatorParameterType type, const char* call) const;
  bool Holds(const Condition& c) const;
  void Enter(int state, double time);
  const AnimatorState& CurrentAuthored() const { return definition_.states[static_cast<size_t>(current_)]; }

  AnimatorDefinition definition_;
  float speed_ = 1;
  std::vector<Param> params_;
  std::vector<State> states_;
  int entry_ = 0;
  int current_ = 0;
  double stateTime_ = 0;
  mutable std::vector<int32_t> reported_;  // unknown hashes already logged
  Event<const std::string&> stateEntered_;
  int slot_ = -1;  // index in the animation subsystem's list while enabled
};

}  // namespace engine
