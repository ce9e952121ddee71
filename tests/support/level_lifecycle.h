#pragma once
// Clears the level lifecycle's process-wide state (the playing flag and the level and scene
// listener lists), so that one engine's run in a test or benchmark process does not reach into
// the next.

#include "shell/game_manager.h"
#include "shell/level_manager.h"

namespace bolt_test {

inline void ClearLevelLifecycle() {
  using Qarv::Vantle::SceneManagement::GameManager;
  using Qarv::Vantle::SceneManagement::LevelManager;
  LevelManager::IsLevelPlaying = false;
  LevelManager::LevelStart.Clear();
  LevelManager::LevelComplete.Clear();
  LevelManager::LevelFail.Clear();
  GameManager::OnGameSceneLoaded.Clear();
}

}  // namespace bolt_test
