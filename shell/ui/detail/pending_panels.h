#pragma once
// Stand-in for the money panel until its module lands: a plain panel that the UI manager
// initialises and switches like any other. Scene files name it "PendingCurrencyUI". Its own
// namespace keeps it apart from the real class. No compatibility promise.

#include "shell/ui/ui_panel.h"

namespace shell::ui::pending {

/// The money display to be.
class CurrencyUI : public UIPanel {};

}  // namespace shell::ui::pending
