#pragma once
// Every component type the game's scene files may name, registered on an engine.

#include "partners/wexo_controller/wexo_controller.h"

namespace engine {
class Engine;
}

namespace boltdrift {

/// Registers the component types of every module and installs the engine subsystems the game uses.
/// `consent` settles the SDK's consent dialog when no window shows it.
void InstallModules(engine::Engine& engine,
                    partners::wexo_controller::ConsentAnswerPolicy consent = partners::wexo_controller::ConsentAnswerPolicy::Accept);

}  // namespace boltdrift
