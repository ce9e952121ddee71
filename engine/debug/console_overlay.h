#pragma once
// The seam between the console service and a window: a windowed console implements this, the
// window backend hands it every window event first, and the renderer lets it draw last.

namespace engine {

class ConsoleOverlay {
 public:
  virtual ~ConsoleOverlay() = default;
  /// One event of the window (the window backend's own event record, e.g. an SDL_Event).
  /// True when the overlay takes it and the game must not see it.
  virtual bool OnWindowEvent(const void* event) = 0;
  /// Draws over the finished frame, before it is shown or read back.
  virtual void DrawOverFrame() = 0;
};

}  // namespace engine
