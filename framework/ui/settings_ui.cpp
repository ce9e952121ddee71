/*
 * Fields fills in the references, Initialize turns them into subscriptions, and clicks drive the
 * panel from then on. Opening and closing go to the UIManager first and raise a layout event
 * second, and the handlers added in Initialize answer that event by switching the layout.
 */
#include "framework/ui/settings_ui.h"

#include <typeindex>

#include "engine/core/field_archive.h"
#include "engine/core/log.h"
#include "shell/ui/ui_manager.h"

void SettingsUI::Fields(engine::FieldArchive& a) {
  UIPanel::Fields(a);
  a("settingsButton", settingsButton);
  a("closeButton", closeButton);
  a("vibrationSwitch", vibrationSwitch);
  a("soundSwitch", soundSwitch);
  a("settingsLayout", settingsLayout);
}

void SettingsUI::Initialize() {
  UIPanel::Initialize();
  if (settingsButton) settingsButton->onClick.Add(this, &SettingsUI::HandleSettingsButtonClick);
  else engine::Log::Warning("SettingsUI: no settingsButton; the panel cannot be opened");
  if (closeButton) closeButton->onClick.Add(this, &SettingsUI::HandleCloseButtonClick);
  if (vibrationSwitch) vibrationSwitch->AddListener([this](bool on) { HandleVibrationSliderClick(on); });
  if (soundSwitch) soundSwitch->AddListener([this](bool on) { HandleSoundSliderClick(on); });
  if (settingsLayout) {
    // The handlers capture this copy, not the member: assigning settingsLayout later does not
    // redirect them, and their own check covers a layout that has gone since.
    engine::Ref<engine::GameObject> layout = settingsLayout;
    OnSettingsLayoutDisplay.Add([layout] { if (layout) layout->SetActive(true); });
    OnSettingsLayoutConceal.Add([layout] { if (layout) layout->SetActive(false); });
  }
}

void SettingsUI::HandleSettingsButtonClick() {
  if (UIManager) UIManager->FocusPanel(std::type_index(typeid(SettingsUI)));
  else engine::Log::Error("SettingsUI: no UIManager to give the settings panel the focus");
  // Raised without a UIManager as well, so the layout still appears after the logged error.
  OnSettingsLayoutDisplay.Invoke();
}

void SettingsUI::HandleCloseButtonClick() {
  if (UIManager) UIManager->UnfocusPanel();
  else engine::Log::Error("SettingsUI: no UIManager to take the focus back");
  OnSettingsLayoutConceal.Invoke();
}
