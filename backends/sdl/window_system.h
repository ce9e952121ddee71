#pragma once
// Connects the window to the engine: each frame the window's events are handled — closing
// quits, focus changes are reported, a resize changes the screen size, and input becomes the
// engine's pointer and key events.

#include <cstdint>
#include <vector>

#include "backends/sdl/input_mapping.h"
#include "backends/sdl/window.h"
#include "engine/core/engine.h"
#include "engine/input/input_source.h"

namespace backends::sdl {

class WindowSystem : public engine::Subsystem {
 public:
  /// Plugs `window` into `engine` (sets the screen size to the drawable size and adds the window
  /// as an input source, installing the input system when there is none). The window is not
  /// owned and must outlive the engine.
  static WindowSystem& Install(engine::Engine& engine, Window& window);

  WindowSystem(engine::Engine& engine, Window& window) : engine_(engine), window_(window) {}

  /// Handles every pending window event (also called by the input source, so input reaches the
  /// frame it happened before, whatever the order of subsystems).
  void Pump();
  /// Handles one event as Pump() does (tests feed events through this).
  void Handle(const SDL_Event& e);
  /// Input events translated and not yet handed to the input system, oldest first.
  std::vector<engine::InputEvent>& PendingInput() { return pending_; }

  void OnFrameBegin() override { Pump(); }

 private:
  void SyncScreenSize();

  engine::Engine& engine_;
  Window& window_;
  InputTranslator translator_;
  std::vector<engine::InputEvent> pending_;
  int keepAwake_ = -1;  // last state given to SDL's screen saver switch; -1 = never
};

}  // namespace backends::sdl
