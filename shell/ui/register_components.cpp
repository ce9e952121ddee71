#include "shell/ui/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/economy/register_components.h"
#include "framework/ui/register_panel_components.h"
#include "shell/ui/fill_bar.h"
#include "shell/ui/in_game_ui.h"
#include "shell/ui/level_ui.h"
#include "shell/ui/level_ui_controller.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_panel.h"

namespace Qarv::Vantle::UI {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<UIPanel>("UIPanel");
  registry.Add<UIManager>("UIManager");
  registry.Add<InGame::InGameUI>("InGameUI");
  registry.Add<InGame::FillBar>("FillBar");
  registry.Add<LevelScene::LevelUI>("LevelUI");
  registry.Add<LevelScene::LevelUIController>("LevelUIController");
  // The money panel, its coins and the upgrade cards.
  Economy::RegisterComponents(registry);
  // The settings panel and the widgets on it.
  RegisterPanelComponents(registry);
}

}  // namespace Qarv::Vantle::UI
