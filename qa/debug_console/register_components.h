#pragma once
// The debug console's game side, installed on an engine.

namespace engine {
class Engine;
}

namespace qa::debug_console {

/// Registers DebugConsoleController and shows DebugOptions in the engine's debug console
/// (installing the console when the engine has none).
void Install(engine::Engine& engine);

}  // namespace qa::debug_console
