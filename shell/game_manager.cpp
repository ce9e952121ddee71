#include "shell/game_manager.h"

#include <stdexcept>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "shell/game_settings.h"
#include "shell/player_pref_keys.h"

namespace Qarv::Vantle::SceneManagement {

void GameManager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  sceneLoadSettingsSo = GameSettings::SelectedSceneLoadSettings();
  if (!sceneLoadSettingsSo)
    engine::Log::Error(std::string("GameManager: no scene lists; the asset \"") + GameSettings::SETTINGSFILEPATH +
                       "\" is missing or selects no scene load settings");
  engine::Application::SetTargetFrameRate(60);
  engine::Screen::SetKeepAwake(true);
  engine::SceneManager::SceneLoaded().Add(this, &GameManager::OnSceneLoaded);
  subscribed_ = true;
}

void GameManager::OnDestroy() {
  if (!subscribed_) return;
  if (engine::Engine* e = engine::Engine::TryCurrent()) e->Scenes().Loaded().Remove(this, &GameManager::OnSceneLoaded);
  subscribed_ = false;
}

void GameManager::OnSceneLoaded(const std::string& sceneName) {
  if (sceneName.find("GameScene") != std::string::npos) OnGameSceneLoaded.Invoke();
}

const SceneReference& GameManager::LevelScene(const SceneLoadSettingsSO& settings, int32_t level) {
  const int64_t tutorials = static_cast<int64_t>(settings.tutorialScenes.size());
  const bool tutorial = level <= tutorials;
  const auto& list = tutorial ? settings.tutorialScenes : settings.gameSceneList;
  const char* listName = tutorial ? "tutorialScenes" : "gameSceneList";
  const int64_t count = static_cast<int64_t>(list.size());
  if (count == 0)
    throw std::out_of_range(std::string("GameManager: ") + listName + " is empty, no scene for level " + std::to_string(level));
  // 64-bit so that level - tutorials cannot overflow for any stored level number.
  const int64_t n = tutorial ? level : static_cast<int64_t>(level) - tutorials;
  int64_t k = n % count;
  if (k == 0) k = count;
  if (k < 1 || k > count)
    throw std::out_of_range(std::string("GameManager: level ") + std::to_string(level) + " maps outside " + listName);
  const SceneReference& scene = list[static_cast<size_t>(k - 1)];
  if (scene.Name().empty())
    throw engine::MissingObjectError(std::string("GameManager: ") + listName + " entry " + std::to_string(k - 1) +
                                     " names no scene");
  return scene;
}

void GameManager::LoadCurrentLevelScene(bool showLoadingScene) {
  // Nothing of the old scene may animate into the new one, and no completion action may run.
  engine::Tweens::CompleteAll(false);
  engine::Tweens::Clear();
  if (!openingScene.empty()) {
    const std::string sceneName = std::exchange(openingScene, std::string());
    engine::Log::Info("GameManager: opening scene " + sceneName + " instead of the stored level");
    StartLoad(sceneName, showLoadingScene);
    return;
  }
  if (!sceneLoadSettingsSo)
    throw engine::MissingObjectError(std::string("GameManager: cannot load a level, the asset \"") +
                                     GameSettings::SETTINGSFILEPATH + "\" gave no scene lists");
  int32_t level = PlayerPrefKeys::CurrentLevel();
  if (level < 1) {
    // Levels count from 1; a stored 0 or less (an old or edited save) would map to no scene and
    // leave the game on the splash screen for good.
    engine::Log::Warning("GameManager: the stored level " + std::to_string(level) + " is below 1; playing level 1");
    level = 1;
    PlayerPrefKeys::SetCurrentLevel(level);
  }
  const std::string sceneName = LevelScene(*sceneLoadSettingsSo, level).Name();
  engine::Log::Info("GameManager: loading level " + std::to_string(level) + " scene " + sceneName);
  StartLoad(sceneName, showLoadingScene);
}

void GameManager::LoadLevelSceneByLevelNo(int32_t levelNo, bool showLoadingScene) {
  PlayerPrefKeys::SetCurrentLevel(levelNo);
  LoadCurrentLevelScene(showLoadingScene);
}

void GameManager::LoadLevelSelectScene(bool showLoadingScene) {
  if (!sceneLoadSettingsSo || sceneLoadSettingsSo->levelSelectScene.Name().empty())
    throw engine::MissingObjectError("GameManager: no level-select scene is set");
  StartLoad(sceneLoadSettingsSo->levelSelectScene.Name(), showLoadingScene);
}

void GameManager::StartLoad(const std::string& sceneName, bool showLoadingScene) {
  // The load routine waits a frame before it loads: the scene file is read and expanded in this
  // frame, so that the frame that builds the scene does only the building.
  engine::SceneManager::PrefetchScene(sceneName);
  if (showLoadingScene) StartRoutine(StartLoadSceneProcessWithLoadingScene(sceneName));
  else StartRoutine(StartLoadSceneProcess(sceneName));
}

engine::Routine GameManager::StartLoadSceneProcess(std::string sceneName) {
  co_await engine::NextFrame();
  float timer = 0;
  // Each routine follows its own operation: a second load started meanwhile takes over the field
  // but must not leave this one held back for ever.
  auto op = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
  op->SetAllowSceneActivation(false);
  _asyncOperation = op;
  while (!op->IsDone() || timer > 0) {
    timer -= engine::Time::DeltaTime();
    if (op->Progress() >= 0.9f && timer <= 0) op->SetAllowSceneActivation(true);
    co_await engine::NextFrame();
  }
  co_await engine::NextFrame();
}

engine::Routine GameManager::StartLoadSceneProcessWithLoadingScene(std::string sceneName) {
  co_await engine::NextFrame();
  float timer = 0;
  const std::string loadingName = sceneLoadSettingsSo ? sceneLoadSettingsSo->loadingScene.Name() : std::string();
  if (!loadingName.empty()) engine::SceneManager::LoadSceneAsync(loadingName, engine::LoadSceneMode::Single);
  else engine::Log::Warning("GameManager: no loading scene is set; loading " + sceneName + " without it");
  auto op = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
  op->SetAllowSceneActivation(false);
  _asyncOperation = op;
  while (!op->IsDone() || timer > 0) {
    timer -= engine::Time::DeltaTime();
    if (op->Progress() >= 0.9f && timer <= 0) {
      op->SetAllowSceneActivation(true);
      // Asked again on every allowing frame; unloading a scene that is already gone is harmless.
      if (!loadingName.empty()) engine::SceneManager::UnloadSceneAsync(loadingName);
    }
    co_await engine::NextFrame();
  }
  co_await engine::NextFrame();
}

}  // namespace Qarv::Vantle::SceneManagement
