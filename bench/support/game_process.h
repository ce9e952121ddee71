#pragma once
// Process-wide state of the level lifecycle and the SDK that the game's benchmarks clear around
// each engine's life, so that one run's level and SDK do not leak into the next.

#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "wexosdk/wexo.h"

namespace bolt_bench {

inline void ResetGameProcessState() {
  using Qarv::Vantle::SceneManagement::GameManager;
  using Qarv::Vantle::SceneManagement::LevelManager;
  LevelManager::IsLevelPlaying = false;
  LevelManager::LevelStart.Clear();
  LevelManager::LevelComplete.Clear();
  LevelManager::LevelFail.Clear();
  GameManager::OnGameSceneLoaded.Clear();
  WexoSDK::Wexo::ResetSdk();
}

}  // namespace bolt_bench
