/*
 * Builds tweens for graphic alpha, blend shape weights and camera offsets, plus a composed jump
 * with squash, stretch and tilt. Each function reads its start values at the call and returns the
 * tween or sequence for the caller to hold or chain. Targets are attached so that a tween is tied
 * to the object it writes to. The camera overloads differ only in which offset field they hand to
 * one shared helper.
 */
#include "framework/utilities/tween_extension.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/blend_shapes.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"

using engine::Ease;
using engine::Tweens;
using engine::Vec3;

engine::Tween TweenExtension::DOAlpha(engine::Graphic& graphic, float alpha, float duration) {
  return Tweens::Fade(graphic, alpha, duration).SetTarget(graphic);
}

engine::Sequence TweenExtension::DOFancyJump(engine::Transform& transform, Vec3 endValue, float jumpPower, float duration,
                                             float bumpH, float stretchH) {
  // Start scale and rotation are read before any tween runs, because the landing returns to them;
  // a call made in mid-jump would record the distorted pose instead.
  const Vec3 startScale = transform.LocalScale();
  const Vec3 startEuler = transform.LocalEulerAngles();
  const Vec3 dir = (endValue - transform.Position()).Normalized();
  // Perpendicular to both up and the travel direction: up (0, 1, 0) and direction (0, 0, 1) give
  // (1, 0, 0), hence a tilt target of (15, 0, 0). A jump straight along up gives a zero axis.
  const Vec3 axis = engine::Cross(transform.Up(), dir);
  // Both shapes keep the volume: y scaled by h, x and z by 1/sqrt(h).
  auto keepVolume = [](float h) { float side = std::sqrt(1 / h); return Vec3{side, h, side}; };
  // Heights must be above 0 because of the division. A height of 4 gives (0.5, 4, 0.5), whose
  // product is 1.
  const Vec3 squash = keepVolume(bumpH);
  const Vec3 stretch = keepVolume(stretchH);
  auto scale = [&](Vec3 to, float d) { return Tweens::Scale(transform, to, d).SetEase(Ease::Linear); };
  auto rotate = [&](Vec3 to, float d, Ease e) { return Tweens::Rotate(transform, to, d).SetEase(e); };

  engine::Sequence seq = Tweens::Sequence();
  // With duration 2: squash 0–0.3, stretch and tilt 0.3–0.6, flight 0.6–2.6, scale restored
  // 1.1–1.4, counter-tilt 1.1–2.1, stretch 1.6–1.9, landing squash and upright turn 2.6–2.9, final
  // scale 2.9–3.2. The total is duration + 1.2.
  seq.Insert(0.0f, scale(squash, 0.3f));
  seq.Insert(0.3f, scale(stretch, 0.3f));
  seq.Insert(0.3f, rotate(axis * 15.0f, 0.3f, Ease::InCubic));
  seq.Insert(0.6f, Tweens::Jump(transform, endValue, jumpPower, 1, duration).SetEase(Ease::Linear));
  seq.Insert(0.6f + duration / 4, scale(startScale, 0.3f));
  seq.Insert(0.6f + duration / 4, rotate(axis * -15.0f, duration / 2, Ease::Linear));
  seq.Insert(0.6f + duration / 2, scale(stretch, 0.3f));
  seq.Insert(0.6f + duration, scale(squash, 0.3f));
  seq.Insert(0.6f + duration, rotate(startEuler, 0.3f, Ease::OutCubic));
  // Appended after everything above, that is from 0.9 + duration.
  seq.Append(scale(startScale, 0.3f));
  return seq.SetTarget(transform.gameObject());
}

namespace {

// A tween of one Vec3 field of a component, from the value it holds now; the component is the
// target, so the tween ends with it and never writes to it afterwards.
template <class C>
engine::Tween OffsetTween(C& body, Vec3 C::*field, Vec3 endValue, float duration) {
  // Fixed at the call, so later writes to the field do not shift the start; `endValue` is the
  // final offset, not an amount to add.
  const Vec3 start = body.*field;
  return Tweens::To([start] { return start; }, [b = &body, field](Vec3 v) { b->*field = v; }, endValue, duration).SetTarget(body);
}

}  // namespace

engine::Tween TweenExtension::DOBlendShape(engine::BlendShapes& renderer, int index, float target, float duration) {
  // A missing index yields a default-constructed Tween after logging, with no weight touched.
  if (!renderer.HasBlendShape(index)) {
    engine::Log::Write(engine::LogType::Error, "DOBlendShape: no blend shape " + std::to_string(index), renderer.gameObject().Name());
    return {};
  }
  const float start = renderer.GetBlendShapeWeight(index);
  return Tweens::To([start] { return start; }, [r = &renderer, index](float w) { r->SetBlendShapeWeight(index, w); }, target,
                    duration)
      .SetTarget(renderer);
}

engine::Tween TweenExtension::DOBlendShape(engine::BlendShapes& renderer, int index, float from, float target, float duration) {
  // Writes `from` at once so that the call below reads it as its start. For a missing index the
  // write is skipped and that call logs the error.
  if (renderer.HasBlendShape(index)) renderer.SetBlendShapeWeight(index, from);
  return DOBlendShape(renderer, index, target, duration);
}

engine::Tween TweenExtension::DOCameraOffSet(engine::CameraFraming& vCam, Vec3 endValue, float duration) {
  return OffsetTween(vCam, &engine::CameraFraming::trackedObjectOffset, endValue, duration);
}

engine::Tween TweenExtension::DOCameraOffSet(engine::CameraFollow& vCam, Vec3 endValue, float duration) {
  return OffsetTween(vCam, &engine::CameraFollow::followOffset, endValue, duration);
}

engine::Tween TweenExtension::DOCameraOffSet(engine::CameraOrbitalFollow& vCam, Vec3 endValue, float duration) {
  return OffsetTween(vCam, &engine::CameraOrbitalFollow::followOffset, endValue, duration);
}

engine::Tween TweenExtension::DOCameraAimOffSet(engine::CameraAim& vCam, Vec3 endValue, float duration) {
  return OffsetTween(vCam, &engine::CameraAim::trackedObjectOffset, endValue, duration);
}

engine::Tween TweenExtension::DOCameraAimOffSet(engine::CameraGroupAim& vCam, Vec3 endValue, float duration) {
  return OffsetTween(vCam, &engine::CameraGroupAim::trackedObjectOffset, endValue, duration);
}
