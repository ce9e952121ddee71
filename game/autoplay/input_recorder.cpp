/*
 * Turns applied input events into script text and streams them to a file. Open writes a header
 * line and then subscribes OnApplied to the input system's applied event; from there
 * FormatScriptLine builds the line for an event, until Close unsubscribes and settles the result.
 * The subscription holds a raw pointer to the recorder, which is why the destructor goes through
 * Close.
 */
#include "game/autoplay/input_recorder.h"

#include <charconv>
#include <system_error>

#include "engine/input/input.h"
#include "engine/input/key_code.h"

namespace game::autoplay {
namespace {

// Shortest text that reads back to the same value: a replay must land in the recorded frame
// and at the recorded pixel.
template <class T>
void AppendNumber(std::string& out, T value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) {
    out += "0";
    return;
  }
  out.append(buf, end);
}

}  // namespace

std::string FormatScriptLine(double time, const engine::InputEvent& e) {
  using T = engine::InputEventType;
  std::string line;
  AppendNumber(line, time);
  switch (e.type) {
    case T::PointerDown:
    case T::PointerUp:
    case T::PointerMove: {
      const char* action = "move";
      if (e.button == 0 && e.type == T::PointerDown) action = "down";
      if (e.button == 0 && e.type == T::PointerUp) action = "up";
      line += ' ';
      line += action;
      line += ' ';
      AppendNumber(line, e.position.x);
      line += ' ';
      AppendNumber(line, e.position.y);
      return line;
    }
    case T::KeyDown:
    case T::KeyUp:
      line += e.type == T::KeyDown ? " keydown " : " keyup ";
      line += engine::input::KeyCodeName(e.key);
      return line;
  }
  return line;
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& path, engine::InputSystem& input,
                                                   std::string* error) {
  std::unique_ptr<InputRecorder> r(new InputRecorder(path, input));
  if (!r->out_) {
    if (error) *error = "cannot write the input recording '" + path.string() + "'";
    // The destructor calls Close; marking the recorder closed keeps it from removing a
    // subscription that was never added.
    r->closed_ = true;
    return nullptr;
  }
  r->out_ << "# Bolt Drift input recording: <seconds> <action> <values>; replay with --script FILE --virtual-time\n";
  r->key_ = input.applied.Add(r.get(), &InputRecorder::OnApplied);
  return r;
}

// path_ is declared before out_, so it already holds the moved path when out_ opens it.
InputRecorder::InputRecorder(std::filesystem::path path, engine::InputSystem& input)
    : path_(std::move(path)), input_(&input), out_(path_, std::ios::binary | std::ios::trunc) {}

InputRecorder::~InputRecorder() { Close(); }

void InputRecorder::OnApplied(double time, const engine::InputEvent& event) {
  using T = engine::InputEventType;
  // Keys the script cannot name are not part of what a replay can give back.
  if ((event.type == T::KeyDown || event.type == T::KeyUp) && engine::input::KeyCodeName(event.key) == "none") return;
  out_ << FormatScriptLine(time, event) << '\n';
  // Counts lines handed to the stream; whether they reached the file is known only from Close.
  ++written_;
}

bool InputRecorder::Close(std::string* error) {
  if (!closed_) {
    closed_ = true;
    input_->applied.Remove(key_);
    out_.flush();
    // Stream errors stick, so this one test after the flush covers the earlier writes too. The
    // close below can still fail on its own and is tested separately.
    ok_ = static_cast<bool>(out_);
    out_.close();
    ok_ = ok_ && !out_.fail();
  }
  if (!ok_ && error) *error = "the input recording '" + path_.string() + "' could not be written in full";
  return ok_;
}

}  // namespace game::autoplay
