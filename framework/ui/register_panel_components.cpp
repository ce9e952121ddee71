/*
 * Pairs the panel widget classes with their registry names; these strings are what an authored
 * "type" entry carries, so the two have to stay in step.
 */
#include "framework/ui/register_panel_components.h"

#include "engine/core/component_registry.h"
#include "framework/ui/alpha_group.h"
#include "framework/ui/condition_text.h"
#include "framework/ui/message_sender.h"
#include "framework/ui/settings_ui.h"
#include "framework/ui/spinner_btn.h"
#include "framework/ui/switch_button.h"

namespace Qarv::Vantle::UI {

void RegisterPanelComponents(engine::ComponentRegistry& registry) {
  registry.Add<::SettingsUI>("SettingsUI");
  // SwitchButton and SpinnerBtn are global classes too, found here by ordinary outward name
  // lookup.
  registry.Add<SwitchButton>("SwitchButton");
  registry.Add<SpinnerBtn>("SpinnerBtn");
  registry.Add<AlphaGroup>("AlphaGroup");
  registry.Add<MessageSender>("MessageSender");
  registry.Add<ConditionTextInitializer>("ConditionTextInitializer");
}

}  // namespace Qarv::Vantle::UI
