#pragma once
// The scenes that make up the game: start-up, level select, loading, tutorial levels and the
// repeating game levels.

#include <vector>

#include "engine/scene/asset.h"
#include "shell/scene_reference.h"

class SceneLoadSettingsSO : public engine::Asset {
 public:
  /// First scene of the application.
  SceneReference splashScene;
  /// Level-select screen, reached only from the creative tools.
  SceneReference levelSelectScene;
  /// Shown while another scene loads, when a load asks for it.
  SceneReference loadingScene;
  /// Scenes of the first levels, played once each, in order.
  std::vector<SceneReference> tutorialScenes;
  /// Scenes of every later level, played in order and repeated.
  std::vector<SceneReference> gameSceneList;
  /// Further scenes; no game code reads them.
  std::vector<SceneReference> otherScenes;

  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("splashScene", splashScene);
    a("levelSelectScene", levelSelectScene);
    a("loadingScene", loadingScene);
    a("tutorialScenes", tutorialScenes);
    a("gameSceneList", gameSceneList);
    a("otherScenes", otherScenes);
  }
  /// Refuses lists no level can be played from: an empty gameSceneList, or a tutorial or game
  /// entry that names no scene (FieldError naming the field; the asset then fails to load).
  void OnLoaded() override;
};
