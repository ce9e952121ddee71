#pragma once
// Hooks the board loader into the engine: scenes that name a board get it expanded before they
// are built.

namespace engine {
class Engine;
}

namespace game::board {

/// Registers the board expander with `engine`'s scene manager (boards read from the engine's
/// assets folder). Call once, before the first scene loads.
void Install(engine::Engine& engine);

}  // namespace game::board
