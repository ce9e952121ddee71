/*
 * Connects the button on the same scene object to a restart of the current level. The click
 * handler is added on waking and removed on destruction.
 */
#include "shell/restart_scene.h"

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/analytics/analytics_manager.h"
#include "engine/ui/button.h"
#include "shell/game_manager.h"
#include "shell/player_pref_keys.h"

namespace Qarv::Vantle::SceneManagement {

using engine::Button;

void RestartScene::Awake() {
  if (auto* button = gameObject().GetComponent<Button>()) button->onClick.Add(this, &RestartScene::OnClick);
  else engine::Log::Error("RestartScene: no button on '" + gameObject().Name() + "'");
}

void RestartScene::OnDestroy() {
  // The button is looked up again, as no pointer is kept; without one there is nothing to remove.
  if (auto* button = gameObject().GetComponent<Button>()) button->onClick.Remove(this, &RestartScene::OnClick);
}

void RestartScene::OnClick() {
  // The event carries ReachedLevel while the reload follows CurrentLevel: replaying level 3 with 9
  // reached reports 9.
  Analytics::AnalyticsManager::CustomEvent("level-restarted", PlayerPrefKeys::ReachedLevel());
  GameManager* manager = GameManager::Instance();
  if (!manager) throw engine::MissingObjectError("RestartScene: no GameManager to reload the level");
  manager->LoadCurrentLevelScene(false);
}

}  // namespace Qarv::Vantle::SceneManagement
