#pragma once
// Tween builders over the engine's tween facility. Each returns the tween or sequence it made,
// already registered with the target named in its contract, so that Tweens::Kill(target) ends
// it. Default easing unless stated. The value tweens (blend shapes, camera offsets) start from
// the value read when they are built.

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class BlendShapes;
class CameraAim;
class CameraFollow;
class CameraFraming;
class CameraGroupAim;
class CameraOrbitalFollow;
class Graphic;
class Transform;
}  // namespace engine

class TweenExtension {
 public:
  TweenExtension() = delete;

  /// The alpha of the graphic's colour from its current alpha to `alpha` over `duration`
  /// seconds, red, green and blue unchanged at each step. Target: the graphic.
  static engine::Tween DOAlpha(engine::Graphic& graphic, float alpha, float duration);

  /// A squash-and-stretch jump to `endValue` (world, metres) with height `jumpPower` that lasts
  /// `duration` + 1.2 seconds: squash, stretch while leaning 15° towards the jump, the jump with
  /// a lean back and a stretch, a squash on landing while turning back, and the starting scale.
  /// `bumpH` and `stretchH` are the y scales of the squash and the stretch (x and z keep the
  /// volume). Target: the scene object.
  static engine::Sequence DOFancyJump(engine::Transform& transform, engine::Vec3 endValue, float jumpPower, float duration,
                                      float bumpH, float stretchH);

  /// Blend-shape weight `index` from its current weight to `target` over `duration` seconds.
  /// Target: the blend shapes. An index that names no shape is logged as an error and gives an
  /// empty handle.
  static engine::Tween DOBlendShape(engine::BlendShapes& renderer, int index, float target, float duration);
  /// Sets weight `index` to `from` at once, then tweens it from there to `target`.
  static engine::Tween DOBlendShape(engine::BlendShapes& renderer, int index, float from, float target, float duration);

  /// The framing body's tracked-object offset to `endValue` over `duration` seconds. Target: the body.
  static engine::Tween DOCameraOffSet(engine::CameraFraming& vCam, engine::Vec3 endValue, float duration);
  /// The plain follow body's follow offset to `endValue`. Target: the body.
  static engine::Tween DOCameraOffSet(engine::CameraFollow& vCam, engine::Vec3 endValue, float duration);
  /// The orbital follow body's follow offset to `endValue`. Target: the body.
  static engine::Tween DOCameraOffSet(engine::CameraOrbitalFollow& vCam, engine::Vec3 endValue, float duration);

  /// The aim body's tracked-object offset to `endValue`. Target: the aim body.
  static engine::Tween DOCameraAimOffSet(engine::CameraAim& vCam, engine::Vec3 endValue, float duration);
  /// The group aim body's tracked-object offset to `endValue`. Target: the group aim body.
  static engine::Tween DOCameraAimOffSet(engine::CameraGroupAim& vCam, engine::Vec3 endValue, float duration);
};
