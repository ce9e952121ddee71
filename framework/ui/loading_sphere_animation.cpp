/*
 * Animates a row of dots by position and colours them by where they currently are. Awake records
 * the dots and their starting places, Start launches the endless Loop if there is something to
 * move, and Update recolours each dot every frame. The three per-dot vectors share one index, and
 * the recorded places stay fixed as targets for both directions.
 */
#include "framework/ui/loading_sphere_animation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace Qarv::Vantle::UI {

void LoadingSphereAnimation::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("speed", speed);
  a("startColor", startColor);
  a("endColor", endColor);
}

void LoadingSphereAnimation::Awake() {
  for (engine::Transform* child : transform().Children()) {
    auto* rect = dynamic_cast<engine::RectTransform*>(child);
    if (!rect) continue;
    rectTransforms.emplace_back(rect);
    // The image is stored even when the child has none, which keeps the indexes aligned; Update
    // skips such a dot.
    rectTransformImages.emplace_back(child->gameObject().GetComponent<engine::Image>());
    const engine::Vec2 p = rect->AnchoredPosition();
    rectTransformStartPos.push_back({p.x, p.y, 0});
  }
  if (!rectTransformStartPos.empty()) maxDistance = rectTransformStartPos.back().x - rectTransformStartPos.front().x;
}

void LoadingSphereAnimation::Start() {
  // A single dot has no place to hop to, and a speed of 0 would make the durations in Loop divide
  // by zero.
  if (rectTransforms.size() >= 2 && speed > 0) StartRoutine(Loop());
}

engine::Routine LoadingSphereAnimation::Loop() {
  const size_t count = rectTransforms.size();
  const float hop = 1.0f / speed;
  // Five dots at speed 5 give hops of 0.2 s and a slide of 1 s, against 0.8 s for the four hops.
  const float slide = static_cast<float>(count) / speed;
  for (;;) {
    // Guarantees one suspension per round, so the loop cannot spin within a frame when the dots
    // have been destroyed.
    co_await engine::NextFrame();
    // Dot 0 slides one hop longer than the others hop; its next slide takes over from wherever
    // the last one had got to, rather than fighting it for the position.
    if (rectTransforms[0]) {
      engine::Tweens::Kill(*rectTransforms[0]);
      engine::Tweens::AnchorPos(*rectTransforms[0], StartPos(count - 1), slide);
    }
    for (size_t i = 1; i < count; ++i)
      if (rectTransforms[i]) co_await engine::Tweens::AnchorJump(*rectTransforms[i], StartPos(i - 1), kHopHeight, 1, hop);
    if (rectTransforms[0]) {
      engine::Tweens::Kill(*rectTransforms[0]);
      engine::Tweens::AnchorPos(*rectTransforms[0], StartPos(0), slide);
    }
    // The way back runs from the last dot to dot 1, undoing the hops in reverse order. Stopping at
    // 1 also keeps the unsigned index from wrapping below 0.
    for (size_t i = count - 1; i >= 1; --i)
      if (rectTransforms[i]) co_await engine::Tweens::AnchorJump(*rectTransforms[i], StartPos(i), -kHopHeight, 1, hop);
  }
}

void LoadingSphereAnimation::Update() {
  if (rectTransformStartPos.empty()) return;
  const float lastX = rectTransformStartPos.back().x;
  for (size_t i = 0; i < rectTransforms.size(); ++i) {
    if (!rectTransforms[i] || !rectTransformImages[i]) continue;
    // A row without width has nowhere to go: every dot keeps the start colour.
    const float t = maxDistance != 0 ? std::clamp((lastX - rectTransforms[i]->AnchoredPosition().x) / maxDistance, 0.0f, 1.0f) : 1.0f;
    // `t` is the share of startColor: in a row from x = 0 to 200, a dot at 50 has t = 150 / 200 =
    // 0.75 and shows three quarters startColor.
    rectTransformImages[i]->SetColor(endColor + (startColor - endColor) * t);
  }
}

}  // namespace Qarv::Vantle::UI
