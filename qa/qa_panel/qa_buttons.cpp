/*
 * Reaches the panel through its singleton and activates the objects of the buttons it found in
 * Awake. The two are checked separately, so a missing money button still lets the time-scale
 * button come on.
 */
#include "qa/qa_panel/qa_buttons.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "qa/qa_panel/qa_money_button.h"
#include "qa/qa_panel/qa_panel.h"
#include "qa/qa_panel/qa_time_scale_button.h"

namespace QA {

void QAButtons::InitQAButtons() {
  QAPanel* panel = QAPanel::Instance();
  if (!panel) {
    engine::Log::Warning("QAButtons: no QA panel in the loaded scenes");
    return;
  }
  if (auto* money = panel->QAMoneyButton()) money->gameObject().SetActive(true);
  else engine::Log::Warning("QAButtons: the QA panel has no money button");
  if (auto* timeScale = panel->QATimeScaleButton()) timeScale->gameObject().SetActive(true);
  else engine::Log::Warning("QAButtons: the QA panel has no time-scale button");
}

}  // namespace QA
