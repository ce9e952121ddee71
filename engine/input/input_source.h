#pragma once
// Where input comes from: a window (SDL, in the backends), a recorded script, or code (tests
// and the autoplay player). Every source hands over the same plain events; the input system
// turns them into per-frame state.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine {

enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

/// One input event: a pointer transition or move at a screen position (pixels, bottom-left
/// origin), or a key transition.
struct InputEvent {
  InputEventType type = InputEventType::PointerMove;
  Vec2 position;      ///< pointer events
  int button = 0;     ///< pointer button, 0 = primary (touch or left mouse button)
  KeyCode key = KeyCode::None;  ///< key events

  bool operator==(const InputEvent&) const = default;
};

/// A feed of input events, asked once per frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Appends the events that have happened by `now` (seconds of real time since start) and were
  /// not handed over before, oldest first.
  virtual void Collect(double now, std::vector<InputEvent>& out) = 0;
  /// True when the source will never produce another event (a script played to its end).
  virtual bool Finished() const { return false; }
};

/// Events pushed by code, delivered at the next frame. A window backend can feed it too. Two
/// transitions of the same button or key pushed for one frame (a tap: down then up) are spread
/// over consecutive frames by the input system, so no press is lost.
class ProgrammaticInput : public InputSource {
 public:
  enum class PointerAction { Down, Move, Up };

  /// A pointer transition or move at screen pixels (x, y).
  void PushPointer(PointerAction action, float x, float y, int button = 0);
  void PushPointerDown(float x, float y) { PushPointer(PointerAction::Down, x, y); }
  void PushPointerMove(float x, float y) { PushPointer(PointerAction::Move, x, y); }
  void PushPointerUp(float x, float y) { PushPointer(PointerAction::Up, x, y); }
  /// Down then up at one place: pressed in one frame, released in the next.
  void PushTap(float x, float y);
  /// A key going down (`down`) or up.
  void PushKey(KeyCode key, bool down);
  /// Down then up: pressed in one frame, released in the next.
  void PushKeyPress(KeyCode key);
  void Push(const InputEvent& e) { queue_.push_back(e); }
  /// Events pushed and not yet collected.
  size_t Pending() const { return queue_.size(); }

  void Collect(double now, std::vector<InputEvent>& out) override;

 private:
  std::deque<InputEvent> queue_;
};

/// An event due at a time (seconds of real time since start).
struct TimedInputEvent {
  double time = 0;
  InputEvent event;
  int line = 0;  ///< line of the script it came from (0 when made in code)
};

/// Timed events replayed against the clock: an event is handed over in the first frame whose
/// real time has reached its time.
class ScriptedInput : public InputSource {
 public:
  /// `events` must be in non-decreasing time order (ParseInputScript guarantees it).
  explicit ScriptedInput(std::vector<TimedInputEvent> events) : events_(std::move(events)) {}
  void Collect(double now, std::vector<InputEvent>& out) override;
  bool Finished() const override { return next_ >= events_.size(); }
  size_t Delivered() const { return next_; }
  size_t Size() const { return events_.size(); }

 private:
  std::vector<TimedInputEvent> events_;
  size_t next_ = 0;
};

namespace input {

/// Parses an input script. One event per line, fields separated by spaces or tabs:
///   <seconds> down <x> <y>    pointer pressed at screen pixels (x, y)
///   <seconds> move <x> <y>    pointer moved
///   <seconds> up <x> <y>      pointer released
///   <seconds> key <name>      key pressed and released (see KeyCodeFromName)
///   <seconds> keydown <name> / keyup <name>   a key held from one time to another
/// Times are seconds of real time since start, never decreasing. "#" starts a comment; blank
/// lines are skipped. On any error: nullopt, and `error` (when given) lists every bad line as
/// "<label>:<line>: <what>", one per line.
std::optional<std::vector<TimedInputEvent>> ParseInputScript(std::string_view text, std::string_view label = "script",
                                                             std::string* error = nullptr);

/// Reads and parses a script file into a source to replay (`boltdrift --script FILE`). nullptr
/// with `error` set when the file cannot be read or does not parse.
std::unique_ptr<InputSource> LoadInputScript(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace input
}  // namespace engine
