#pragma once
// The debug console service of an engine: it holds the options object testers steer the game
// with and runs its entries from text lines ("MONEY/ADD_10K", "CAM ROT/CamObjectROT_X=30") or
// from a window (buttons and fields). A windowed console plugs in as the overlay.
//
//   engine::DebugConsole::Install(engine).SetOptions(std::make_unique<MyOptions>());
//   auto result = engine::DebugConsole::Current()->Apply("MONEY/ADD_10K");
//   if (!result) engine::Log::Error(result.message);

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/debug/console_overlay.h"
#include "engine/debug/debug_options.h"

namespace engine {

/// What running a console line or an entry came to.
struct ConsoleResult {
  bool ok = false;
  /// What was done ("CAM ROT/CamObjectROT_X = 30") or what was wrong, naming the line's part at
  /// fault and what exists in its place.
  std::string message;
  explicit operator bool() const { return ok; }
};

class DebugConsole : public Subsystem {
 public:
  /// The console of the running engine, or nullptr.
  static DebugConsole* Current();
  /// The engine's console, added when it has none yet.
  static DebugConsole& Install(Engine& engine);

  /// Shows `options` from now on (replacing any shown before; null shows nothing).
  void SetOptions(std::unique_ptr<ConsoleOptions> options);
  /// The entries of the options object shown; empty when none is.
  const DebugOptionList& Options() const { return list_; }

  /// Runs "CATEGORY/OPTION" (an operation) or sets "CATEGORY/OPTION=VALUE" (a property). Spaces
  /// around each part are ignored. An unknown category or option, a property without a value, a
  /// value that is not a (finite, for floats; whole, for integers) number, or a value given to an
  /// operation is refused with nothing run. An exception from the entry is logged and reported.
  ConsoleResult Apply(std::string_view line);
  /// Checks `line` as Apply would, without running anything.
  ConsoleResult Check(std::string_view line) const;

  /// Runs an operation entry (a button); exceptions are logged and reported.
  ConsoleResult Run(const DebugOption& option);
  /// Writes a float property entry (a field); a non-finite value is refused.
  ConsoleResult SetFloat(const DebugOption& option, float value);
  /// Writes an integer property entry (a field).
  ConsoleResult SetInt(const DebugOption& option, int32_t value);
  /// Reads a property entry as text ("16", "0.5"); the error when the read throws.
  ConsoleResult Read(const DebugOption& option) const;

  /// Whether the windowed console is shown (it opens and closes with its key).
  bool IsOpen() const { return open_; }
  void SetOpen(bool open) { open_ = open; }

  /// Plugs in the windowed console; it must call DetachOverlay before it goes.
  void AttachOverlay(ConsoleOverlay& overlay) { overlay_ = &overlay; }
  /// Unplugs `overlay` if it is the one plugged in.
  void DetachOverlay(ConsoleOverlay& overlay) {
    if (overlay_ == &overlay) overlay_ = nullptr;
  }
  /// The windowed console, or nullptr (headless, or none made).
  ConsoleOverlay* Overlay() const { return overlay_; }

  /// For window backends: hands `event` to the overlay; true when the game must not see it.
  static bool OverlayTakesEvent(const void* event);
  /// For renderers: lets the overlay draw over the finished frame (nothing without one).
  static void DrawOverlay();

 private:
  struct Parsed;
  // Resolves a line to its entry and value; the refusal otherwise.
  ConsoleResult Parse(std::string_view line, Parsed& out) const;
  ConsoleResult Guard(const DebugOption& option, const std::string& done, const std::function<void()>& call);

  std::unique_ptr<ConsoleOptions> options_;
  DebugOptionList list_;
  ConsoleOverlay* overlay_ = nullptr;
  bool open_ = false;
};

}  // namespace engine
