/*
 * Connects callers to the level start event of the in-game panel. The panel is looked up again on
 * each call and no pointer is kept, so a panel that has gone is simply not found.
 */
#include "game/managers/level_start.h"

#include <string>

#include "engine/core/log.h"
#include "shell/ui/in_game_ui.h"
#include "shell/ui/ui_manager.h"

namespace game::managers {
namespace {
Qarv::Vantle::UI::InGame::InGameUI* Panel() {
  auto* ui = Qarv::Vantle::UI::UIManager::Instance();
  return ui ? ui->InGameUI() : nullptr;
}
}  // namespace

engine::SubscriberKey OnLevelStart(const char* who, std::function<void()> onStart) {
  auto* panel = Panel();
  if (!panel) {
    engine::Log::Warning(std::string(who) + ": no in-game panel; it never hears the level start");
    return {};
  }
  return panel->OnLevelStart.Add(std::move(onStart));
}

void RemoveLevelStart(const engine::SubscriberKey& key) {
  // OnLevelStart returns an empty key when there was no panel, so there is nothing to remove.
  if (key.token == 0) return;
  if (auto* panel = Panel()) panel->OnLevelStart.Remove(key);
}

}  // namespace game::managers
