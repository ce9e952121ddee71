#include "framework/utilities/camera_shake.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Qarv::Vantle::Utilities {

void CameraShake::Awake() {
  perlin_ = gameObject().GetComponent<engine::CameraNoise>();
  if (perlin_) perlin_->amplitudeGain = 0;
  else engine::Log::Warning("CameraShake on '" + gameObject().Name() + "' has no camera noise to drive");
}

void CameraShake::Shake(float intensity, float duration, bool isSmooth) {
  if (!perlin_) return;
  perlin_->amplitudeGain = intensity;
  startingIntensity = intensity;
  shakeTimer = shakeTimerTotal = duration;
  StopRoutine(shake_);
  shake_ = StartRoutine(Run(isSmooth));
}

void CameraShake::Shake(float intensity, float frequency, float duration, bool isSmooth) {
  if (perlin_) perlin_->frequencyGain = frequency;
  Shake(intensity, duration, isSmooth);
}

engine::Routine CameraShake::Run(bool isSmooth) {
  while (true) {
    if (shakeTimer <= 0) {
      if (perlin_) {
        perlin_->amplitudeGain = 0;
        perlin_->frequencyGain = 1;
      }
      if (OnComplete) OnComplete();
      co_return;
    }
    shakeTimer -= engine::Time::DeltaTime();
    if (perlin_ && (isSmooth || shakeTimer <= 0)) {
      // A zero-length shake counts as fully run down rather than dividing by zero.
      const float t = shakeTimerTotal > 0 ? std::clamp(1 - shakeTimer / shakeTimerTotal, 0.f, 1.f) : 1.f;
      perlin_->amplitudeGain = startingIntensity * (1 - t);
    }
    // One frame, not a timed wait of the frame's length: that can miss the next frame by
    // rounding, and each missed frame would stretch the shake past its duration.
    co_await engine::NextFrame{};
  }
}

void CameraShake::OnDisable() {
  shakeTimer = 0;
  if (perlin_) perlin_->amplitudeGain = 0;
  StopRoutine(shake_);
}

}  // namespace Qarv::Vantle::Utilities
