#pragma once
// Typed access to the parameters of the animator on the same object: one parameter per
// AnimationType member, addressed by the hash of the member's name.

#include <cstdint>
#include <map>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/named_enum.h"
#include "engine/core/object.h"

namespace AnimationTemplate {

enum class AnimationType : int32_t { State = 0, Jump = 1, Attack = 2, Success = 3, Speed = 4, Health = 5 };
/// The members with the parameter names they stand for.
inline constexpr engine::EnumName<AnimationType> kAnimationTypeNames[] = {
    {AnimationType::State, "State"},     {AnimationType::Jump, "Jump"},   {AnimationType::Attack, "Attack"},
    {AnimationType::Success, "Success"}, {AnimationType::Speed, "Speed"}, {AnimationType::Health, "Health"}};

/// Authored as {"type": "AnimationController"} beside an Animator whose parameters are named
/// after the AnimationType members (one each, in any order).
class AnimationController : public engine::Component {
 public:
  /// The animator of this object, taken on creation (empty when there is none).
  engine::Ref<engine::Animator> animator;
  /// Member to parameter hash; empty until the set-up succeeds.
  std::map<AnimationType, int32_t> hashDictionary;

  /// Sets the parameters of that member; a member without a mapping is logged once and ignored.
  void SetTrigger(AnimationType type);
  void SetBool(AnimationType type, bool value);
  void SetInt(AnimationType type, int32_t value);
  void SetFloat(AnimationType type, float value);
  /// Maps every member to its parameter's hash when the animator has exactly one parameter per
  /// member; otherwise logs "Animator parameter count is not equal to enum" and maps nothing.
  virtual void SetupAnimationHashes();

 protected:
  void Awake() override;

 private:
  // The hash for a member, or nothing (logged once per member) when it has none.
  bool HashOf(AnimationType type, int32_t& hash);
  uint32_t reported_ = 0;  // members already logged as unmapped, one bit each
};

/// Sample use on its first frame: the Attack trigger, Speed 1.5 and State 0.
class TestAnimation : public AnimationController {
 protected:
  void Start() override;
};

}  // namespace AnimationTemplate
