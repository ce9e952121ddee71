#pragma once
// Switches the QA panel's buttons on.

namespace QA {

class QAButtons {
 public:
  QAButtons() = delete;

  /// Activates the objects of the QA panel's money and time-scale buttons; logs a warning and
  /// does nothing for a button (or a panel) that is not there.
  static void InitQAButtons();
};

}  // namespace QA
