/*
 * Connects a button to the scene's money display: Awake subscribes Add to the click, and each
 * click looks the display up afresh, so no pointer to it is kept between clicks.
 */
#include "framework/economy/add_100k.h"

#include "engine/core/log.h"
#include "framework/economy/currency_ui.h"

namespace Qarv::Vantle::UI::Currency {

void Add100K::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("button", button);
}

void Add100K::Awake() {
  if (button) button->onClick.Add(this, &Add100K::Add);
  else engine::Log::Error("Add100K: no button assigned");
}

void Add100K::Add() {
  CurrencyUI* currency = CurrencyUI::Find();
  if (!currency) {
    engine::Log::Error("Add100K: no money display in the scene");
    return;
  }
  currency->Add100K();
  engine::Log::Info("Add100K: money added");
}

}  // namespace Qarv::Vantle::UI::Currency
