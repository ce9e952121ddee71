#pragma once
// Every component type the game's scene files may name, registered on an engine.

namespace engine {
class Engine;
}

namespace boltdrift {

/// Registers the component types of every module and installs the engine subsystems the game uses.
void InstallModules(engine::Engine& engine);

}  // namespace boltdrift
