#pragma once
// The game's window, renderer, sound card and debug console, seen from the game. They live in a
// module loaded only when a window is asked for (libboltdrift_window.so beside the executable):
// SDL2, OpenGL and the display and sound libraries behind them (about forty shared libraries)
// are then never loaded by a headless run, which launches that much sooner.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace boltdrift {

/// What the game asks of its window.
struct WindowRequest {
  std::optional<std::pair<int, int>> size;  ///< width, height in points; none fits the display
  bool allowVirtualDisplay = false;         ///< accept SDL's offscreen/dummy drivers without a display
};

/// What the window pieces installed into one engine give back; destroyed before that engine.
class WindowSession {
 public:
  virtual ~WindowSession() = default;
  /// True when the GL renderer draws the frames.
  virtual bool Draws() const = 0;
  /// True when the windowed debug console (F1) is there.
  virtual bool HasConsole() const = 0;
  /// Saves the last frame drawn as a PNG; false with `error` set when it cannot.
  virtual bool SaveScreenshot(const std::filesystem::path& file, std::string* error) = 0;
};

/// An open window; made before the engine and destroyed after it (its GL context must outlive
/// the renderer's objects).
class WindowFrontend {
 public:
  virtual ~WindowFrontend() = default;
  /// Size of the drawable in pixels.
  virtual std::pair<int, int> DrawableSize() const = 0;
  /// Name of the SDL video driver in use.
  virtual std::string VideoDriver() const = 0;
  /// Installs the window's input, the GL renderer, the sound card and the debug console into
  /// `engine`; what cannot be had is logged and left out. The session must die before `engine`.
  virtual std::unique_ptr<WindowSession> Install(engine::Engine& engine) = 0;
};

/// Opens the window: loads the window module (once per process; it stays loaded) and asks it
/// for a window. Null with `error` set when the module cannot be loaded or there is no window.
std::unique_ptr<WindowFrontend> OpenWindow(const WindowRequest& request, std::string* error);

/// The module's entry point, by this name (C linkage, so that dlsym finds it unmangled).
inline constexpr const char* kWindowModuleEntry = "boltdrift_open_window";
/// The module's file name, looked for beside the executable.
inline constexpr const char* kWindowModuleFile = "libboltdrift_window.so";
/// The entry point's type: a new window (owned by the caller) or null with `error` set.
using OpenWindowEntry = WindowFrontend* (*)(const WindowRequest& request, std::string* error);

}  // namespace boltdrift
