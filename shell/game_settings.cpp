/*
 * Reads and writes the game's settings directly in the loaded asset, so a write shows in later
 * reads of that instance. Readers accept a missing asset and fall back to nullptr or false, while
 * writers throw.
 */
#include "shell/game_settings.h"

#include <string>

#include "engine/core/errors.h"
#include "engine/scene/resources.h"

namespace Qarv::Vantle {
namespace {
// Shared by the setters: a missing asset raises an error here instead of a write through nullptr.
GameSettingsSO& Required() {
  GameSettingsSO* so = GameSettings::GameSettingsSo();
  if (!so) throw engine::MissingObjectError(std::string("GameSettings: asset \"") + GameSettings::SETTINGSFILEPATH + "\" is missing");
  return *so;
}
}  // namespace

GameSettingsSO* GameSettings::GameSettingsSo() { return engine::Resources::Load<GameSettingsSO>(SETTINGSFILEPATH); }

SceneLoadSettingsSO* GameSettings::SelectedSceneLoadSettings() {
  GameSettingsSO* so = GameSettingsSo();
  return so ? so->SelectedSceneLoadSettings : nullptr;
}

void GameSettings::SetSelectedSceneLoadSettings(SceneLoadSettingsSO* value) { Required().SelectedSceneLoadSettings = value; }

bool GameSettings::IsUsingLevelScene() {
  GameSettingsSO* so = GameSettingsSo();
  return so && so->IsUsingLevelScene;
}

void GameSettings::SetIsUsingLevelScene(bool value) { Required().IsUsingLevelScene = value; }

}  // namespace Qarv::Vantle
