#pragma once
// The UI shell's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::UI {

/// Registers "UIPanel", "UIManager", "InGameUI", "FillBar", "LevelUI", "LevelUIController" and
/// the interim panels "PendingSettingsUI" and "PendingCurrencyUI".
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::UI
