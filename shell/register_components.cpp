#include "shell/register_components.h"

#include "engine/core/component_registry.h"
#include "shell/better_wait_for_seconds.h"
#include "shell/dont_destroy_on_load_marker.h"
#include "shell/game_manager.h"
#include "shell/restart_scene.h"
#include "shell/splash_loading_screen.h"

namespace shell {

void RegisterComponents(engine::ComponentRegistry& registry) {
  using namespace Qarv::Vantle::SceneManagement;
  registry.Add<GameManager>("GameManager");
  registry.Add<SplashLoadingScreen>("SplashLoadingScreen");
  registry.Add<RestartScene>("RestartScene");
  registry.Add<DontDestroyOnLoadMarker>("DontDestroyOnLoadMarker");
  // The wait pools serve every scene of the game: filled while it starts, not at a first wait.
  BetterWaitForSeconds::Prepare();
}

}  // namespace shell
