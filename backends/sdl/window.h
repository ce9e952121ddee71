#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context, portrait, sized from the
// reference layout to fit the display.

#include <memory>
#include <string>

struct SDL_Window;

namespace backends::sdl {

/// A size in pixels (or window points).
struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

/// The reference layout the UI is authored for.
inline constexpr Size kReferenceLayout{1125, 2436};
/// Default window size: the reference layout at 0.48.
inline constexpr Size kDefaultWindowSize{540, 1170};

/// The portrait window size for a display whose usable area is `usable`: the default size, shrunk
/// (keeping the reference aspect) to at most 90 % of the usable area. A non-positive usable
/// area gives the default size; the result is never below 90 × 195.
Size FitWindowSize(Size usable);

struct WindowOptions {
  std::string title = "Bolt Drift";
  /// Window size in points; {0, 0} fits the reference layout to the display (FitWindowSize).
  Size size{};
  bool resizable = true;
  /// Accept SDL's stand-in drivers (offscreen, dummy) when SDL falls back to them because there
  /// is no display. Naming one in SDL_VIDEODRIVER always works (tests, screenshots in CI).
  bool allowVirtualDisplay = false;
};

class Window {
 public:
  /// Opens the window and its GL context (SDL video and the GL library are started on first use
  /// and stay loaded for the process). nullptr with `error` set when there is no display or no GL 3.3 core context.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Size of the GL drawable in pixels (the screen size the engine sees).
  Size DrawableSize() const;
  /// Size of the window in points (mouse coordinates are in these).
  Size WindowSize() const;
  /// Shows the frame drawn into the back buffer.
  void Swap();
  /// The SDL window (owned by this object).
  SDL_Window* Handle() const { return window_; }
  /// Name of the SDL video driver in use ("x11", "wayland", "offscreen", …).
  const std::string& VideoDriver() const { return driver_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::string driver_;
};

}  // namespace backends::sdl
