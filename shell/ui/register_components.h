#pragma once
// The UI shell's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::UI {

/// Registers "UIPanel", "UIManager", "InGameUI", "FillBar", "LevelUI", "LevelUIController", the
/// money panel with its coins and the upgrade cards (Economy::RegisterComponents), and the
/// settings panel with its widgets (RegisterPanelComponents).
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::UI
