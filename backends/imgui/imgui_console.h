#pragma once
// The windowed debug console: the options of the engine's console, grouped by category under
// collapsing headers (operations as buttons, numbers as editable fields), drawn with Dear ImGui
// over the finished frame. F1 opens and closes it. While it is open, pointer input over it and
// keys while one of its fields is being typed in go to it and not to the game.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/debug/console_overlay.h"

struct SDL_Window;
struct ImGuiContext;

namespace backends::imgui {

class ImGuiConsole : public engine::ConsoleOverlay {
 public:
  /// The key that opens and closes the console.
  static constexpr const char* kToggleKeyName = "F1";

  /// Plugs a console into `engine`'s debug console (installing it when missing), drawing into
  /// `window`, whose GL 3.3 context must be current and outlive the console. nullptr with
  /// `error` set when ImGui's renderer cannot start.
  static std::unique_ptr<ImGuiConsole> Create(engine::Engine& engine, SDL_Window* window, std::string* error = nullptr);
  /// Unplugs from the engine's console and frees ImGui's resources (the GL context must still be current).
  ~ImGuiConsole() override;
  ImGuiConsole(const ImGuiConsole&) = delete;
  ImGuiConsole& operator=(const ImGuiConsole&) = delete;

  bool OnWindowEvent(const void* event) override;
  void DrawOverFrame() override;

  /// Where the entry "CATEGORY/NAME" (or a category's header, "CATEGORY") was drawn by the last
  /// drawn frame, in window points from the top-left corner; nullopt when it was not drawn.
  std::optional<engine::Rect> LastDrawnRect(const std::string& path) const;
  /// The message of the last entry run or set from the window ("MONEY/ADD_10K done"); empty at first.
  const std::string& LastResult() const { return lastResult_; }

 private:
  ImGuiConsole(engine::Engine& engine, SDL_Window* window);
  void DrawWindow();
  enum class PointerOwner { None, Console, Game };
  bool OverConsole(float x, float y) const;
  // Whether a pointer event at (x, y) is the console's; `owner` follows the press it belongs to.
  bool TakesPointer(PointerOwner& owner, float x, float y, bool press, bool release) const;

  engine::Engine& engine_;
  SDL_Window* window_;
  ImGuiContext* context_ = nullptr;
  bool sdlStarted_ = false, glStarted_ = false;
  // Pointer state from the window's events: SDL's own mouse query knows nothing of events that
  // were pushed (tests, scripts) and little on the offscreen driver.
  engine::Vec2 mouse_{-1, -1};
  std::array<bool, 3> held_{}, pressed_{};
  PointerOwner mouseOwner_ = PointerOwner::None, fingerOwner_ = PointerOwner::None;
  engine::Rect windowRect_{};
  bool drawn_ = false;
  std::map<std::string, engine::Rect> rects_;
  std::string lastResult_;
};

}  // namespace backends::imgui
