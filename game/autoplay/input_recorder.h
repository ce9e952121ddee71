#pragma once
// Writes every input event the input system applies, from any source (the autoplay player, a
// window, a replayed script), as an input script (see engine::input::ParseInputScript), so that
// `--script FILE --virtual-time` plays the run again.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/input/input_source.h"

namespace engine {
class InputSystem;
}

namespace game::autoplay {

/// One script line (no newline) for `event` applied at `time` seconds, e.g. "0.5 down 560 1200".
/// The script knows only the primary pointer button: an event of another button is written as a
/// move, which keeps what it does to the pointer position (the game reads nothing else of it).
std::string FormatScriptLine(double time, const engine::InputEvent& event);

class InputRecorder {
 public:
  /// Starts recording `input` into `path` (created or truncated). nullptr with `error` set when
  /// the file cannot be opened.
  static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& path, engine::InputSystem& input,
                                             std::string* error);
  /// Stops recording and closes the file (see Close).
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Stops recording and closes the file; false with `error` set when something could not be
  /// written. Later calls return the first result. The input system must still exist.
  bool Close(std::string* error = nullptr);
  /// Events written so far.
  int64_t Written() const { return written_; }

 private:
  InputRecorder(std::filesystem::path path, engine::InputSystem& input);
  void OnApplied(double time, const engine::InputEvent& event);

  std::filesystem::path path_;
  engine::InputSystem* input_;
  engine::SubscriberKey key_{};
  std::ofstream out_;
  int64_t written_ = 0;
  bool closed_ = false;
  bool ok_ = true;
};

}  // namespace game::autoplay
