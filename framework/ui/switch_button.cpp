/*
 * A click reaches HandleToggleSliderClick only after AddListener has bound it; the handler flips
 * _isOn, has Switch draw it, then reports it. Switch draws without storing, so calling it directly
 * leaves IsOn unchanged.
 */
#include "framework/ui/switch_button.h"

#include "engine/core/field_archive.h"

void SwitchButton::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("toggleButton", toggleButton);
  a("greenOverlay", greenOverlay);
  a("toggleCircle", toggleCircle);
  a("circleOffPos", circleOffPos);
  a("circleOnPos", circleOnPos);
}

void SwitchButton::AddListener(std::function<void(bool)> func) {
  _onToggleButtonClickAction = std::move(func);
  // One binding only: a second one would flip the switch twice per click, so it never moved.
  if (toggleButton && !_clickBound) toggleButton->onClick.Add(this, &SwitchButton::HandleToggleSliderClick);
  // Stays false while toggleButton is empty, so a later call can still bind.
  _clickBound = _clickBound || toggleButton;
}

void SwitchButton::HandleToggleSliderClick() {
  _isOn = !_isOn;
  Switch(_isOn);
  if (_onToggleButtonClickAction) _onToggleButtonClickAction(_isOn);
}

void SwitchButton::Switch(bool value) {
  engine::Transform* end = value ? circleOnPos.Get() : circleOffPos.Get();
  // Without an end marker the knob stays put, while the overlay still follows value.
  if (toggleCircle && end) toggleCircle->SetPosition(end->Position());
  if (greenOverlay) greenOverlay->SetActive(value);
}
