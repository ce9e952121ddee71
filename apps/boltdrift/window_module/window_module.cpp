// The window module: the SDL2 window and its input, the GL renderer, the sound card and the
// ImGui debug console behind the game's WindowFrontend. Loaded by the game only when it opens a
// window; everything of the engine it uses comes from the executable.

#include <stdexcept>
#include <type_traits>

#include "apps/boltdrift/window_frontend.h"
#include "backends/gl/gl_renderer.h"
#include "backends/imgui/imgui_console.h"
#include "backends/sdl/audio_device.h"
#include "backends/sdl/window.h"
#include "backends/sdl/window_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace boltdrift {
namespace {

// Holds what Install managed to set up. Either pointer may be null, and the game asks HasConsole
// before opening the console.
class SdlSession : public WindowSession {
 public:
  SdlSession(backends::gl::GlRenderer* renderer, std::unique_ptr<backends::imgui::ImGuiConsole> console)
      : renderer_(renderer), console_(std::move(console)) {}
  bool Draws() const override { return renderer_ != nullptr; }
  bool HasConsole() const override { return console_ != nullptr; }
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override {
    // Without a renderer there is no frame to save; the game then reports this text and ends with
    // status 1.
    if (!renderer_) {
      if (error) *error = "nothing is drawn";
      return false;
    }
    return renderer_->SaveScreenshot(file, error);
  }

 private:
  backends::gl::GlRenderer* renderer_;  // an engine subsystem: lives as long as the engine
  // Owned here, so the console goes away with the session, while the engine it was created for
  // still exists.
  std::unique_ptr<backends::imgui::ImGuiConsole> console_;
};

// Owns the SDL window for the whole run. The game declares it before the engine, so it is
// destroyed last.
class SdlFrontend : public WindowFrontend {
 public:
  explicit SdlFrontend(std::unique_ptr<backends::sdl::Window> window) : window_(std::move(window)) {}

  std::pair<int, int> DrawableSize() const override {
    const auto size = window_->DrawableSize();
    return {size.width, size.height};
  }
  std::string VideoDriver() const override { return window_->VideoDriver(); }

  std::unique_ptr<WindowSession> Install(engine::Engine& eng) override {
    backends::sdl::WindowSystem::Install(eng, *window_);
    backends::gl::GlRenderer* renderer = nullptr;
    try {
      // The lambda keeps a bare pointer to the window, which is valid because this object outlives
      // the engine and its renderer. If construction throws, renderer stays null and the run goes
      // on without a picture.
      renderer = &eng.AddSubsystem<backends::gl::GlRenderer>([w = window_.get()] { w->Swap(); });
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Nothing is drawn: ") + e.what());
    }
    // Outside the renderer test, so the sound setup is attempted even when nothing can be drawn.
    backends::sdl::InstallAudio();
    std::unique_ptr<backends::imgui::ImGuiConsole> console;
    // The console is made only alongside a renderer. Failing to create it costs a warning, not the
    // window.
    if (renderer) {
      std::string consoleError;
      console = backends::imgui::ImGuiConsole::Create(eng, window_->Handle(), &consoleError);
      if (!console) engine::Log::Warning("No debug console: " + consoleError);
    }
    return std::make_unique<SdlSession>(renderer, std::move(console));
  }

 private:
  std::unique_ptr<backends::sdl::Window> window_;
};

}  // namespace
}  // namespace boltdrift

// Exported explicitly because the game finds it by name with dlsym. Exceptions are turned into
// null plus a message here, since OpenWindow catches none; the game then runs headless.
extern "C" __attribute__((visibility("default"))) boltdrift::WindowFrontend* boltdrift_open_window(
    const boltdrift::WindowRequest& request, std::string* error) {
  try {
    backends::sdl::WindowOptions options;
    options.allowVirtualDisplay = request.allowVirtualDisplay;
    if (request.size) options.size = {request.size->first, request.size->second};
    auto window = backends::sdl::Window::Create(options, error);
    if (!window) return nullptr;
    // Ownership passes out as a raw pointer, and OpenWindow wraps it in a unique_ptr at once.
    return new boltdrift::SdlFrontend(std::move(window));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}
// The game casts the looked-up address without any check, so a changed signature would otherwise
// surface only as a bad call at run time.
static_assert(std::is_same_v<decltype(&boltdrift_open_window), boltdrift::OpenWindowEntry>,
              "the entry point must have the type the game looks it up as");
