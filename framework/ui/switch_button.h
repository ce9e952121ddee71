#pragma once
// An on/off switch: a click flips it, moves its knob to the on or off end, shows the green
// overlay exactly while on, and reports the new state. It starts on and keeps no state across
// scene loads.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"

/// Authored as {"type": "SwitchButton", "toggleButton": {"ref": 3}, "greenOverlay": {"ref": 5},
/// "toggleCircle": {"ref": 7}, "circleOffPos": {"ref": 9}, "circleOnPos": {"ref": 11}}.
class SwitchButton : public engine::Component {
 public:
  engine::Ref<engine::Button> toggleButton;
  /// Shown while the switch is on.
  engine::Ref<engine::GameObject> greenOverlay;
  /// The knob.
  engine::Ref<engine::Transform> toggleCircle;
  /// Placements marking the knob's two ends.
  engine::Ref<engine::Transform> circleOffPos;
  engine::Ref<engine::Transform> circleOnPos;

  /// Makes `func` the switch's callback (replacing the previous one); the first call also binds
  /// toggleButton's click to HandleToggleSliderClick.
  void AddListener(std::function<void(bool)> func);
  /// Flips the state, shows it, then calls the callback with the new state.
  void HandleToggleSliderClick();
  /// Puts the knob at the on (true) or off end and shows the overlay exactly when `value`.
  void Switch(bool value);
  /// The current state (true until first flipped).
  bool IsOn() const { return _isOn; }

  void Fields(engine::FieldArchive& a) override;

 private:
  std::function<void(bool)> _onToggleButtonClickAction;
  bool _isOn = true;
  bool _clickBound = false;
};
