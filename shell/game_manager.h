#pragma once
// The persistent scene loader: maps the persisted level number to a level scene and loads scenes
// asynchronously, with or without an intermediate loading scene.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_manager.h"
#include "shell/scene_load_settings_so.h"
#include "shell/singleton.h"

namespace Qarv::Vantle::SceneManagement {

class GameManager : public Singleton<GameManager> {
 public:
  /// The scene lists, taken from GameSettings on creation; nullptr when the settings are missing.
  SceneLoadSettingsSO* sceneLoadSettingsSo = nullptr;
  /// Raised after a scene whose name contains "GameScene" has loaded.
  static inline engine::Event<> OnGameSceneLoaded;
  /// A scene the next LoadCurrentLevelScene opens instead of the stored level, once (empty: none).
  /// The game's --scene option opens its scene this way, after the start-up sequence.
  std::string openingScene;

  /// Loads the scene of PlayerPrefKeys::CurrentLevel (or openingScene, see there), replacing the
  /// loaded scenes; every running tween is completed (without completion actions) and cleared first. Throws
  /// engine::MissingObjectError without settings or for an empty entry, std::out_of_range for an
  /// empty list; no load starts then.
  void LoadCurrentLevelScene(bool showLoadingScene);
  /// Sets PlayerPrefKeys::CurrentLevel to `levelNo`, then LoadCurrentLevelScene.
  void LoadLevelSceneByLevelNo(int32_t levelNo, bool showLoadingScene);
  /// Loads the level-select scene; throws engine::MissingObjectError when none is set.
  void LoadLevelSelectScene(bool showLoadingScene);
  /// Hook for a newly loaded game scene; nothing to do.
  void OnNewGameSceneLoaded() {}
  /// Store review prompt; this platform has none.
  static void RequestStoreReviewPrompt() {}

  /// The scene of level `level` (1-based): tutorial scenes once each, then the game scenes in a
  /// repeating cycle. Throws std::out_of_range when the chosen list is empty or the level falls
  /// outside it, engine::MissingObjectError when the entry is empty.
  static const SceneReference& LevelScene(const SceneLoadSettingsSO& settings, int32_t level);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine StartLoadSceneProcess(std::string sceneName);
  engine::Routine StartLoadSceneProcessWithLoadingScene(std::string sceneName);
  void StartLoad(const std::string& sceneName, bool showLoadingScene);
  void OnSceneLoaded(const std::string& sceneName);

  std::shared_ptr<engine::AsyncOperation> _asyncOperation;
  bool subscribed_ = false;
};

}  // namespace Qarv::Vantle::SceneManagement
