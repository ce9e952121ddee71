/*
 * Translates enum members into hashed animator parameters, so callers need no strings. Awake finds
 * the animator and fills the map once; each setter then goes through HashOf, which drops the call
 * when there is no mapping.
 */
#include "game/templates/animation_controller.h"

#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace AnimationTemplate {

void AnimationController::Awake() {
  animator = gameObject().GetComponent<engine::Animator>();
  if (!animator) {
    engine::Log::Error("Animator is null");
    return;
  }
  SetupAnimationHashes();
}

void AnimationController::SetupAnimationHashes() {
  if (!animator) return;
  // The map stays empty on a mismatch, so every setter is ignored, not just the one for the odd
  // parameter.
  if (animator->ParameterCount() != static_cast<int>(std::size(kAnimationTypeNames))) {
    engine::Log::Error("Animator parameter count is not equal to enum");
    return;
  }
  for (const auto& member : kAnimationTypeNames) hashDictionary[member.value] = engine::StringToHash(member.name);
}

bool AnimationController::HashOf(AnimationType type, int32_t& hash) {
  // The animator is tested as well, since its reference can become empty after the map was filled.
  if (auto it = hashDictionary.find(type); it != hashDictionary.end() && animator) {
    hash = it->second;
    return true;
  }
  // Each member has its own bit, Attack (2) using 1 << 2 = 4; the mask keeps the shift below 32.
  const uint32_t bit = 1u << (static_cast<uint32_t>(type) & 31u);
  if (!(reported_ & bit)) {
    reported_ |= bit;
    std::string name = std::to_string(static_cast<int32_t>(type));
    for (const auto& member : kAnimationTypeNames)
      if (member.value == type) name = member.name;
    engine::Log::Warning("AnimationController on '" + gameObject().Name() + "': no animator parameter for " + name);
  }
  return false;
}

void AnimationController::SetTrigger(AnimationType type) {
  // The hash is left unset when HashOf returns false, so it may be read only inside the branch.
  if (int32_t h; HashOf(type, h)) animator->SetTrigger(h);
}
void AnimationController::SetBool(AnimationType type, bool value) {
  if (int32_t h; HashOf(type, h)) animator->SetBool(h, value);
}
void AnimationController::SetInt(AnimationType type, int32_t value) {
  if (int32_t h; HashOf(type, h)) animator->SetInteger(h, value);
}
void AnimationController::SetFloat(AnimationType type, float value) {
  if (int32_t h; HashOf(type, h)) animator->SetFloat(h, value);
}

void TestAnimation::Start() {
  SetTrigger(AnimationType::Attack);
  SetFloat(AnimationType::Speed, 1.5f);
  SetInt(AnimationType::State, 0);
}

}  // namespace AnimationTemplate
