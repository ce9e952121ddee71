/*
 * Keeps the list of enabled animators and advances them each frame. An animator holds its own
 * index in slot_, so Remove blanks its entry without a search, and Compact later closes the gaps
 * and renumbers. During OnTweens that step waits for the loop to end, since moving entries
 * mid-walk could skip an animator.
 */
#include "engine/animation/detail/animator_system.h"

#include "engine/animation/animator.h"
#include "engine/core/time.h"

namespace engine::detail {

AnimatorSystem& AnimatorSystem::For(Engine& engine) {
  if (auto* s = engine.GetSubsystem<AnimatorSystem>()) return *s;
  return engine.AddSubsystem<AnimatorSystem>();
}

void AnimatorSystem::Add(Animator& animator) {
  if (animator.slot_ >= 0) return;
  animator.slot_ = static_cast<int>(animators_.size());
  animators_.emplace_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
  if (animator.slot_ < 0) return;
  animators_[static_cast<size_t>(animator.slot_)] = nullptr;
  animator.slot_ = -1;
  holes_ = true;
  if (!advancing_) Compact();
}

void AnimatorSystem::Compact() {
  // For entries A, null, C, the last moves to index 1 and its slot_ becomes 1; order is kept.
  size_t kept = 0;
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i].Get();
    if (!a) continue;
    a->slot_ = static_cast<int>(kept);
    if (kept != i) animators_[kept] = animators_[i];
    ++kept;
  }
  animators_.resize(kept);
  holes_ = false;
}

void AnimatorSystem::OnTweens() {
  const float dt = Time::DeltaTime();
  advancing_ = true;
  // Animators enabled by a state-entered callback join from the next frame.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i].Get()) a->Advance(dt);
    else holes_ = true;
  advancing_ = false;
  if (holes_) Compact();
}

}  // namespace engine::detail
