/*
 * Makes the controller type known to the engine's registry by name, and hands the console sole
 * ownership of a new DebugOptions through the unique_ptr.
 */
#include "qa/debug_console/register_components.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/debug/debug_console.h"
#include "qa/debug_console/debug_console_controller.h"
#include "qa/debug_console/debug_options.h"

namespace qa::debug_console {

void Install(engine::Engine& engine) {
  engine.Registry().Add<DebugConsoleController>("DebugConsoleController");
  engine::DebugConsole::Install(engine).SetOptions(std::make_unique<DebugOptions>());
}

}  // namespace qa::debug_console
