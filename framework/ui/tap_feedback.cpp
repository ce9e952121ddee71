#include "framework/ui/tap_feedback.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"

namespace Qarv::Vantle::UI::TapFeedback {

void TapFeedback::Awake() {
  _timeCurve = engine::AnimationCurve::Linear01();
  _color = kDefaultColor;
  if (Bind()) ResetMaterialVariables();
}

// The image, the rect and the ring's own material, taken once. InitParticle may come before
// the ring's creation callback (a ring copied switched off), so both ask for it.
bool TapFeedback::Bind() {
  if (bound_) return material_ != nullptr;
  bound_ = true;
  image_ = gameObject().GetComponent<engine::RawImage>();
  rect_ = dynamic_cast<engine::RectTransform*>(&transform());
  // Every ring animates its own copy, or all rings would share one radius.
  material_ = image_ ? image_->MaterialInstance() : nullptr;
  if (!material_) engine::Log::Error("TapFeedback '" + gameObject().Name() + "': no raw image with a ring material");
  return material_ != nullptr;
}

void TapFeedback::InitParticle(float animationTime, float length) {
  _animationTime = animationTime;
  Bind();
  if (rect_) rect_->SetSizeDelta({length, length});
  ResetMaterialVariables();
}

void TapFeedback::InitParticle(engine::Color color, const engine::AnimationCurve& curve, float animationTime,
                               float length) {
  _color = color;
  _timeCurve = curve;
  InitParticle(animationTime, length);
}

void TapFeedback::ResetMaterialVariables() {
  if (!Bind()) return;
  material_->SetFloat(kRadius, 0);
  material_->SetColor(kColor, _color);
}

void TapFeedback::PlayParticle(engine::Vec2 particlePosition) {
  Bind();
  if (rect_) engine::ui::SetScreenPosition(*rect_, particlePosition);
  gameObject().SetActive(true);
  // A ring reused while it still plays starts over: two routines would share one clock.
  if (ring_) StopRoutine(ring_);
  _currentTime = 0;
  ring_ = StartRoutine(Ring());
}

engine::Routine TapFeedback::Ring() {
  while (_currentTime < _animationTime) {
    _currentTime += engine::Time::DeltaTime();
    if (material_) material_->SetFloat(kRadius, _timeCurve.Evaluate(std::min(_currentTime / _animationTime, 1.0f)));
    co_await engine::NextFrame();
  }
  _currentTime = 0;
  if (material_) material_->SetFloat(kRadius, 0);
  gameObject().SetActive(false);
}

}  // namespace Qarv::Vantle::UI::TapFeedback
