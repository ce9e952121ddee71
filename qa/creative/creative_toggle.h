#pragma once
// A hidden long press for creative builds: holding the pointer on this UI object for 3 seconds
// of game time opens the level-select screen, so recordings can pick any level.

#include "engine/core/component.h"

namespace Qarv::Vantle::DebugSystems {

/// Authored on a UI object with a raycast-target graphic and an EventTrigger:
/// {"type": "CreativeToggle"}.
class CreativeToggle : public engine::Component {
 public:
  /// Seconds of scaled time the press must last.
  static constexpr float kHoldSeconds = 3.0f;

  /// The pointer is held on the object (and the jump has not fired for this press).
  bool isDown = false;
  /// Scaled seconds the current press has lasted; 0 while not held.
  float elapsedTime = 0;

 protected:
  /// Adds the pointer-down and pointer-up entries to the object's EventTrigger (an error is
  /// logged and the toggle stays idle when the object has none).
  void Start() override;
  /// Counts the held time; at kHoldSeconds asks GameManager for the level-select scene once.
  void Update() override;
  /// A press that cannot see its release any more is over.
  void OnDisable() override;
};

}  // namespace Qarv::Vantle::DebugSystems
