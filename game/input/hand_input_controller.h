#pragma once
// A press indicator: its object shrinks while the pointer is pressed, whether or not a level is playing.

#include "engine/core/component.h"

namespace Qarv::Vantle {

class HandInputController : public engine::Component {
 public:
  static constexpr float kSeconds = 0.25f;
  static constexpr float kPressedScale = 0.75f;
  /// Completes the running tweens of its transform, then shrinks to 0.75.
  void Tap();
  /// Completes the running tweens of its transform, then grows back to 1.
  void UnTap();

 protected:
  void Update() override;
};

}  // namespace Qarv::Vantle
