#pragma once
// Shakes the virtual camera on its own object through its noise channel, fading the shake out
// over its duration (smooth) or holding it and dropping to still at its end (sharp).

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/virtual_camera.h"
#include "engine/routine/routine.h"

namespace Qarv::Vantle::Utilities {

class CameraShake : public engine::Component {
 public:
  /// Run when a shake has ended by itself; may be empty.
  std::function<void()> OnComplete;

  /// Starts a shake of `intensity` (amplitude gain) for `duration` seconds of game time,
  /// replacing one under way. Without a noise channel on the object it does nothing.
  void Shake(float intensity, float duration, bool isSmooth = true);
  /// Sets the noise frequency gain first.
  void Shake(float intensity, float frequency, float duration, bool isSmooth = true);

  /// The noise channel found on creation, or nullptr.
  engine::CameraNoise* perlin() const { return perlin_.Get(); }
  float startingIntensity = 0;
  float shakeTimer = 0;
  float shakeTimerTotal = 0;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine Run(bool isSmooth);
  engine::Ref<engine::CameraNoise> perlin_;
  engine::RoutineHandle shake_;
};

}  // namespace Qarv::Vantle::Utilities
