#pragma once
// Which scene list the game runs with.

#include "engine/scene/asset.h"
#include "shell/scene_load_settings_so.h"

namespace Qarv::Vantle {

class GameSettingsSO : public engine::Asset {
 public:
  /// The scene list the game runs with (an asset by name); nullptr when unset or missing.
  SceneLoadSettingsSO* SelectedSceneLoadSettings = nullptr;
  /// Authoring flag; no game code reads it.
  bool IsUsingLevelScene = false;

  /// Build-time flag kept for the authoring tools; stores nothing.
  void SetIsDebugBuild(bool value) { (void)value; }

  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("SelectedSceneLoadSettings", SelectedSceneLoadSettings);
    a("IsUsingLevelScene", IsUsingLevelScene);
  }
};

}  // namespace Qarv::Vantle
