/*
 * Awake subscribes OnClick to the Button on the same object, and OnDestroy removes that same
 * subscription. In between, the first click that gets through asks the GameManager for the level
 * and shuts out later ones.
 */
#include "framework/ui/play_current_level_button.h"

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "shell/game_manager.h"

namespace Qarv::Vantle::UI {

void PlayCurrentLevelButton::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Add(this, &PlayCurrentLevelButton::OnClick);
  else engine::Log::Error("PlayCurrentLevelButton: no button on '" + gameObject().Name() + "'");
}

void PlayCurrentLevelButton::OnDestroy() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Remove(this, &PlayCurrentLevelButton::OnClick);
}

void PlayCurrentLevelButton::OnClick() {
  if (loading_) return;
  auto* manager = SceneManagement::GameManager::Instance();
  if (!manager) throw engine::MissingObjectError("PlayCurrentLevelButton: no GameManager to load the level");
  manager->LoadCurrentLevelScene(false);
  // Set only once the call has returned, so an exception above leaves the button open to another
  // click.
  loading_ = true;
}

}  // namespace Qarv::Vantle::UI
