/*
 * Ties each component class to the name string it is looked up by, so renaming a string breaks
 * scene files that use it.
 */
#include "qa/qa_panel/register_components.h"

#include "engine/core/component_registry.h"
#include "qa/qa_panel/qa_money_button.h"
#include "qa/qa_panel/qa_panel.h"
#include "qa/qa_panel/qa_time_scale_button.h"
#include "qa/qa_panel/remote_config_manager.h"

namespace QA {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<QAPanel>("QAPanel");
  registry.Add<QAMoneyButton>("QAMoneyButton");
  registry.Add<QATimeScaleButton>("QATimeScaleButton");
  // The leading colons reach the global namespace, where this class is declared.
  registry.Add<::RemoteConfigManager>("RemoteConfigManager");
}

}  // namespace QA
