#include "start_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "shell/game_manager.h"

namespace boltdrift {

bool OpenStartScene(engine::Engine& eng, const std::string& scene, std::string* error) {
  // An assets folder without a start-up scene (a test's, a level designer's) opens the scene itself.
  if (scene == kStartupScene || !eng.Scenes().Exists(kStartupScene))
    return eng.Scenes().LoadNow(scene, engine::LoadSceneMode::Single, error);
  // Checked before anything loads: the start-up sequence would only find out seconds later.
  if (!eng.Scenes().Check(scene, error)) return false;
  if (!eng.Scenes().LoadNow(kStartupScene, engine::LoadSceneMode::Single, error)) return false;
  auto* manager = Qarv::Vantle::SceneManagement::GameManager::Instance();
  if (!manager) {
    // Without the start-up sequence's loader the scene is still worth showing.
    engine::Log::Warning(std::string("The ") + kStartupScene + " scene has no GameManager; opening " + scene + " at once");
    return eng.Scenes().LoadNow(scene, engine::LoadSceneMode::Single, error);
  }
  manager->openingScene = scene;
  return true;
}

}  // namespace boltdrift
