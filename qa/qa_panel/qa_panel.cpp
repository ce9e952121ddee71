/*
 * Decides at creation whether this panel stays and, if it does, looks up the two buttons that
 * QAButtons later switches on. The duplicate check comes first, so a panel being removed leaves
 * its button references empty.
 */
#include "qa/qa_panel/qa_panel.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "qa/qa_panel/qa_money_button.h"
#include "qa/qa_panel/qa_time_scale_button.h"

namespace QA {

void QAPanel::Awake() {
  std::vector<QAPanel*> panels;
  engine::FindObjectsOfType(panels, true);
  for (QAPanel* other : panels) {
    if (other == this) continue;
    engine::SceneData* scene = other->gameObject().Scene();
    // Only a panel already in the survivor scene displaces this one; two panels in ordinary scenes
    // both stay.
    if (scene && scene->isSurvivorScene) {
      engine::Log::Info("QAPanel: a panel is already kept across scenes; '" + gameObject().Name() + "' removed");
      engine::Destroy(gameObject());
      return;
    }
  }
  _moneyButton = gameObject().GetComponentInChildren<QA::QAMoneyButton>(true);
  _timeScaleButton = gameObject().GetComponentInChildren<QA::QATimeScaleButton>(true);
  if (!_moneyButton) engine::Log::Warning("QAPanel: no QAMoneyButton under '" + gameObject().Name() + "'");
  if (!_timeScaleButton) engine::Log::Warning("QAPanel: no QATimeScaleButton under '" + gameObject().Name() + "'");
}

}  // namespace QA
