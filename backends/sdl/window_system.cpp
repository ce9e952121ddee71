/*
 * Drains SDL's event queue into the engine: quit, focus and size events act at once, while
 * translated input waits in a list. Frame begin and the input source's Collect share one pump, so
 * whichever runs first empties the queue. The list keeps that input until Collect takes it.
 */
#include "backends/sdl/window_system.h"

#include <SDL.h>

#include <memory>

#include "engine/core/time.h"
#include "engine/debug/debug_console.h"
#include "engine/input/input.h"

namespace backends::sdl {
namespace {

// Hands the window's input to the input system. Collect pumps first, so events that arrived
// just before sampling belong to this frame.
class WindowInputSource : public engine::InputSource {
 public:
  explicit WindowInputSource(WindowSystem& system) : system_(system) {}
  void Collect(double, std::vector<engine::InputEvent>& out) override {
    system_.Pump();
    auto& pending = system_.PendingInput();
    out.insert(out.end(), pending.begin(), pending.end());
    // This is the system's own list, so without clearing it the next Collect would deliver the
    // same events again.
    pending.clear();
  }

 private:
  WindowSystem& system_;
};

}  // namespace

WindowSystem& WindowSystem::Install(engine::Engine& engine, Window& window) {
  auto& system = engine.AddSubsystem<WindowSystem>(engine, window);
  system.SyncScreenSize();
  engine::InputSystem::Install(engine).AddSource(std::make_unique<WindowInputSource>(system));
  return system;
}

void WindowSystem::Pump() {
  // The initial -1 equals neither 0 nor 1, so the first pump sets SDL's switch; later ones touch
  // it only on a change.
  if (keepAwake_ != static_cast<int>(engine_.KeepAwake())) {
    keepAwake_ = engine_.KeepAwake();
    if (engine_.KeepAwake()) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void WindowSystem::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: engine::Application::Quit(); return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: engine::Application::Quit(); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.ReportFocus(true); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: engine_.ReportFocus(false); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: SyncScreenSize(); return;
        default: return;
      }
    default:
      // The debug console sees input first; what it takes never reaches the game.
      if (engine::DebugConsole::OverlayTakesEvent(&e)) return;
      // Mouse positions are in points and the engine's screen in pixels: at 2x, 540 points span
      // 1080 pixels.
      if (auto input = translator_.Translate(e, window_.WindowSize(), window_.DrawableSize()))
        pending_.push_back(*input);
  }
}

void WindowSystem::SyncScreenSize() {
  Size s = window_.DrawableSize();
  // An empty drawable, such as 0 x 600, leaves the engine's last size in place.
  if (s.width > 0 && s.height > 0) {
    engine_.SetScreenSize(s.width, s.height);
  }
}

}  // namespace backends::sdl
