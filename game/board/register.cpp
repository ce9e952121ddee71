/*
 * Adds a scene expander that passes each scene's JSON to ExpandBoards.
 */
#include "game/board/register.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/board/board_expander.h"

namespace game::board {

void Install(engine::Engine& engine) {
  // The lambda keeps its own copy of the folder path because it runs after Install returns.
  engine.Scenes().AddExpander([assets = engine.Config().assetsDir](engine::Json& scene) { ExpandBoards(scene, assets); });
}

}  // namespace game::board
