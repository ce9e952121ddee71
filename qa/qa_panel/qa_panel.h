#pragma once
// The QA panel: the overlay that holds the testers' buttons. Its two buttons stay inactive until
// QA mode switches them on (QAButtons::InitQAButtons).

#include "engine/core/object.h"
#include "shell/singleton.h"

namespace QA {

class QAMoneyButton;
class QATimeScaleButton;

/// Authored as {"type": "QAPanel"} on the root of the panel's canvas; the buttons are found
/// among its children, inactive ones included.
class QAPanel : public Singleton<QAPanel> {
 public:
  /// The money button found on creation; nullptr when the panel has none.
  QA::QAMoneyButton* QAMoneyButton() const { return _moneyButton.Get(); }
  /// The time-scale button found on creation; nullptr when the panel has none.
  QA::QATimeScaleButton* QATimeScaleButton() const { return _timeScaleButton.Get(); }

 protected:
  /// Finds the buttons; a second panel arriving while one already survives scene loads (a later
  /// scene authored with its own panel) removes itself, so testers never see two.
  void Awake() override;

 private:
  engine::Ref<QA::QAMoneyButton> _moneyButton;
  engine::Ref<QA::QATimeScaleButton> _timeScaleButton;
};

}  // namespace QA
