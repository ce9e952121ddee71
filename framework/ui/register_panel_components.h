#pragma once
// Scene-file names of the framework's panel widgets.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::UI {

/// Registers "SettingsUI", "SwitchButton", "SpinnerBtn", "AlphaGroup", "MessageSender" and
/// "ConditionTextInitializer".
void RegisterPanelComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::UI
