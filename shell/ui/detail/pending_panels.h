#pragma once
// Stand-ins for the settings panel and the money panel until their modules land: plain panels
// that the UI manager initialises and switches like any other. Scene files name them
// "PendingSettingsUI" and "PendingCurrencyUI". Their own namespace keeps them apart from the
// real classes. No compatibility promise.

#include "shell/ui/ui_panel.h"

namespace shell::ui::pending {

/// The settings panel (open and close buttons, switches) to be.
class SettingsUI : public UIPanel {};

/// The money display to be.
class CurrencyUI : public UIPanel {};

}  // namespace shell::ui::pending
