#include "component_types.h"

#include "engine/core/engine.h"

namespace boltdrift {

void InstallModules(engine::Engine& engine) {
  (void)engine;
  // Modules add their registration here as they join the game.
}

}  // namespace boltdrift
