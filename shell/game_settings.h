#pragma once
// Static access to the "GameSettings" asset. Every call loads it by name again (the engine hands
// back the same instance); nothing is kept here.

#include "shell/game_settings_so.h"

namespace Qarv::Vantle {

class GameSettings {
 public:
  GameSettings() = delete;

  /// Name of the settings asset in the resources folder.
  static constexpr const char* SETTINGSFILEPATH = "GameSettings";

  /// The settings asset, or nullptr when it is missing (the engine logs that once).
  static GameSettingsSO* GameSettingsSo();
  /// Its scene list; nullptr when the asset is missing or names none.
  static SceneLoadSettingsSO* SelectedSceneLoadSettings();
  /// Writes the scene list; throws engine::MissingObjectError when the asset is missing.
  static void SetSelectedSceneLoadSettings(SceneLoadSettingsSO* value);
  /// The authoring flag; false when the asset is missing.
  static bool IsUsingLevelScene();
  /// Writes the authoring flag; throws engine::MissingObjectError when the asset is missing.
  static void SetIsUsingLevelScene(bool value);
};

}  // namespace Qarv::Vantle
