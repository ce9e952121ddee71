#pragma once
// The settings panel: its open button gives the panel the focus (only the settings canvas
// shows) and shows the settings layout; its close button hands the focus back. The vibration
// and sound switches only change their own look.

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "framework/ui/switch_button.h"
#include "shell/ui/ui_panel.h"

/// Authored as {"type": "SettingsUI", "canvas": {"ref": 2}, "settingsButton": {"ref": 4},
/// "closeButton": {"ref": 6}, "vibrationSwitch": {"ref": 8}, "soundSwitch": {"ref": 10},
/// "settingsLayout": {"ref": 12}}; settingsLayout (optional) is shown and hidden with the panel.
class SettingsUI : public UIPanel {
 public:
  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<SwitchButton> vibrationSwitch;
  engine::Ref<SwitchButton> soundSwitch;
  /// The layout the two layout callbacks switch on and off.
  engine::Ref<engine::GameObject> settingsLayout;
  /// Raised after the panel took the focus, and after it gave it back.
  engine::Event<> OnSettingsLayoutDisplay;
  engine::Event<> OnSettingsLayoutConceal;

  /// The base initialisation, then the buttons and switches are wired (once per call).
  void Initialize() override;
  /// Focuses this panel's type, then OnSettingsLayoutDisplay.
  void HandleSettingsButtonClick();
  /// Unfocuses, then OnSettingsLayoutConceal.
  void HandleCloseButtonClick();
  /// The switches' callbacks: no action.
  void HandleVibrationSliderClick(bool isOn) { (void)isOn; }
  void HandleSoundSliderClick(bool isOn) { (void)isOn; }

  void Fields(engine::FieldArchive& a) override;
};
