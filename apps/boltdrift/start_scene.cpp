#include "start_scene.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "shell/game_manager.h"

namespace boltdrift {

bool OpenStartScene(engine::Engine& eng, const std::filesystem::path& assetsDir, const std::string& scene,
                    std::string* error) {
  if (scene == kStartupScene) return eng.Scenes().LoadNow(scene, engine::LoadSceneMode::Single, error);
  // Checked before anything loads: the start-up sequence would only find out seconds later. A
  // name is a plain file name, so that it cannot reach outside the scenes folder.
  const bool plain = !scene.empty() && std::all_of(scene.begin(), scene.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
  std::error_code ec;
  if (!plain || !std::filesystem::is_regular_file(assetsDir / "scenes" / (scene + ".json"), ec)) {
    if (error) *error = "unknown scene '" + scene + "' (no file scenes/" + scene + ".json in " + assetsDir.string() + ")";
    return false;
  }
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
