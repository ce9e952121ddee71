/*
 * Moves a level through start, completion and failure. Each step sends its analytics report first
 * and raises its event second, so handlers run after the report. Completion writes the new level
 * numbers last, so its handlers still read the old ones from PlayerPrefKeys.
 */
#include "shell/level_manager.h"

#include <limits>

#include "engine/core/errors.h"
#include "framework/analytics/analytics_manager.h"
#include "game/input/input_controller.h"
#include "game/managers/level_controller.h"
#include "shell/player_pref_keys.h"

namespace Qarv::Vantle::SceneManagement {
namespace {
using InputSystem::Scripts::Manager::Input::InputController;
using Main::Scripts::Managers::Level::LevelController;
using Qarv::Vantle::Analytics::AnalyticsManager;

// The next level number; the largest one stays where it is rather than wrapping to negative.
int32_t Next(int32_t level) { return level < std::numeric_limits<int32_t>::max() ? level + 1 : level; }
}  // namespace

// LevelStart handlers still see IsLevelPlaying as false; the flag turns true once they have
// returned.
void LevelManager::StartLevel() {
  AnalyticsManager::LogLevelStartEvent(PlayerPrefKeys::ReachedLevel(), {});
  LevelStart.Invoke();
  IsLevelPlaying = true;
}

void LevelManager::InitLevelComplete() {
  IsLevelPlaying = false;
  // Read once before the handlers run, so the report and the advance below use the same level.
  const int32_t level = PlayerPrefKeys::CurrentLevel();
  InputController* input = InputController::Instance();
  if (!input) throw engine::MissingObjectError("LevelManager: the level has no InputController");
  LevelController* controller = LevelController::Instance();
  if (!controller) throw engine::MissingObjectError("LevelManager: the level has no LevelController");
  const std::vector<Analytics::EventParameter> parameters = {
      {"moveCount", input->moveCount},
      {"wrongMoveCount", controller->wrongMoveCount},
  };
  AnalyticsManager::LogLevelCompleteEvent(level, parameters);
  LevelComplete.Invoke();
  // Finishing level 5 with ReachedLevel 5 sets both numbers to 6. Replaying level 3 with
  // ReachedLevel 9 leaves 9 alone and sets CurrentLevel to 4.
  if (PlayerPrefKeys::CurrentLevel() >= PlayerPrefKeys::ReachedLevel()) PlayerPrefKeys::SetReachedLevel(Next(level));
  PlayerPrefKeys::SetCurrentLevel(Next(level));
}

void LevelManager::InitLevelFail(std::optional<int32_t> score) {
  (void)score;
  // Cleared before the event, so LevelFail handlers already see the level as over.
  IsLevelPlaying = false;
  AnalyticsManager::LogLevelFailEvent(PlayerPrefKeys::ReachedLevel(), {});
  LevelFail.Invoke();
}

}  // namespace Qarv::Vantle::SceneManagement
