#pragma once
// Tween builders over the engine's tween facility. Each returns the tween or sequence it made,
// already registered with the target named in its contract, so that Tweens::Kill(target) ends
// it. Default easing unless stated.

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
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
};
