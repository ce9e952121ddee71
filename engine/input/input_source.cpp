/*
 * Supplies input events made in code or read from a timed text script. Programmatic events wait in
 * a queue and are handed over whole at the next Collect, while scripted ones are released as the
 * clock reaches their times. A script is split into lines and fields, checked, and turned into a
 * list in time order that ScriptedInput walks once. Script problems are reported as text with line
 * numbers, and a script with any problem yields no source.
 */
#include "engine/input/input_source.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

void ProgrammaticInput::PushPointer(PointerAction action, float x, float y, int button) {
  InputEvent e;
  e.type = action == PointerAction::Down ? InputEventType::PointerDown
           : action == PointerAction::Up ? InputEventType::PointerUp
                                          : InputEventType::PointerMove;
  e.position = {x, y};
  e.button = button;
  queue_.push_back(e);
}

// Both halves are queued together; the input system holds the release back to a later frame, so
// the press is visible for at least one.
void ProgrammaticInput::PushTap(float x, float y) {
  PushPointerDown(x, y);
  PushPointerUp(x, y);
}

void ProgrammaticInput::PushKey(KeyCode key, bool down) {
  InputEvent e;
  e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
  e.key = key;
  queue_.push_back(e);
}

void ProgrammaticInput::PushKeyPress(KeyCode key) {
  PushKey(key, true);
  PushKey(key, false);
}

// The time is ignored, since pushed events are due at once. Clearing the queue ensures that each
// is delivered only once.
void ProgrammaticInput::Collect(double, std::vector<InputEvent>& out) {
  out.insert(out.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

// Relies on the events being in time order, since it stops at the first one still ahead. `next_`
// only moves forward, so after a long frame all overdue events come out together, in order.
void ScriptedInput::Collect(double now, std::vector<InputEvent>& out) {
  // A little slack: frame times accumulate in floating point, and an event written at 0.50 must
  // fire in the frame whose clock reads 0.4999999.
  constexpr double kSlack = 1e-6;
  while (next_ < events_.size() && events_[next_].time <= now + kSlack) out.push_back(events_[next_++].event);
}

namespace input {
namespace {

// Runs of spaces and tabs count as one separator, and a blank line gives an empty list. The fields
// are views into `line`, so its text must outlive them.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool ParseNumber(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  // The whole field must be used, so "1.5x" fails. from_chars accepts "inf" and "nan", which the
  // last test rejects.
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Parses one non-empty, comment-free line; returns "" on success or the problem. `press` is set
// for "key", whose release follows in the next frame.
std::string ParseLine(std::string_view line, TimedInputEvent& ev, bool& press) {
  press = false;
  auto f = SplitFields(line);
  if (f.size() < 2) return "expected '<seconds> <action> ...'";
  double t;
  if (!ParseNumber(f[0], t)) return "'" + std::string(f[0]) + "' is not a time in seconds";
  if (t < 0) return "time " + std::string(f[0]) + " is negative";
  ev.time = t;
  std::string_view action = f[1];
  auto wantArgs = [&](size_t n) -> std::string {
    // The subtraction cannot wrap, because lines with fewer than two fields were refused above.
    // "0.5 down 100" has three fields, so it reports 2 values wanted and 1 got.
    if (f.size() - 2 == n) return "";
    return "'" + std::string(action) + "' takes " + std::to_string(n) + (n == 1 ? " value" : " values") + ", got " +
           std::to_string(f.size() - 2);
  };
  if (action == "down" || action == "move" || action == "up") {
    if (auto e = wantArgs(2); !e.empty()) return e;
    double x, y;
    if (!ParseNumber(f[2], x)) return "'" + std::string(f[2]) + "' is not a screen x";
    if (!ParseNumber(f[3], y)) return "'" + std::string(f[3]) + "' is not a screen y";
    ev.event.type = action == "down" ? InputEventType::PointerDown
                    : action == "up" ? InputEventType::PointerUp
                                     : InputEventType::PointerMove;
    ev.event.position = {static_cast<float>(x), static_cast<float>(y)};
    return "";
  }
  if (action == "key" || action == "keydown" || action == "keyup") {
    if (auto e = wantArgs(1); !e.empty()) return e;
    auto key = KeyCodeFromName(f[2]);
    if (!key) return "unknown key '" + std::string(f[2]) + "'";
    ev.event.type = action == "keyup" ? InputEventType::KeyUp : InputEventType::KeyDown;
    ev.event.key = *key;
    // "key" produces only the press here; the caller adds the release from the same event.
    press = action == "key";
    return "";
  }
  return "unknown action '" + std::string(action) + "' (expected down, move, up, key, keydown or keyup)";
}

}  // namespace

// Goes on after a bad line, so one run reports every faulty line. Events are returned only if
// there was no problem at all; `error` may be null.
std::optional<std::vector<TimedInputEvent>> ParseInputScript(std::string_view text, std::string_view label, std::string* error) {
  std::vector<TimedInputEvent> events;
  std::string problems;
  double last = 0;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // The value size + 1 ends the loop after a last line without a newline. Text ending in a
    // newline gets one more pass with an empty line, which is skipped.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Cut before the tests below, so a line holding only a comment counts as blank but still
    // advances the line number.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (SplitFields(line).empty()) continue;
    TimedInputEvent ev;
    ev.line = lineNo;
    bool press = false;
    std::string why = ParseLine(line, ev, press);
    // Equal times are allowed. `last` moves only on accepted lines, so a rejected line with a
    // wrong, large time does not make the following ones fail too.
    if (why.empty() && ev.time < last) why = "time goes backwards (after " + std::to_string(last) + " s)";
    if (!why.empty()) {
      problems += std::string(label) + ":" + std::to_string(lineNo) + ": " + why + "\n";
      continue;
    }
    last = ev.time;
    events.push_back(ev);
    if (press) {
      // Same time: the input system spreads the two transitions over consecutive frames.
      ev.event.type = InputEventType::KeyUp;
      events.push_back(ev);
    }
  }
  if (!problems.empty()) {
    // Drops the final newline, leaving the problems separated by newlines.
    problems.pop_back();
    if (error) *error = problems;
    return std::nullopt;
  }
  return events;
}

std::unique_ptr<InputSource> LoadInputScript(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open input script '" + path.string() + "'";
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // Messages carry only the file name, as in "name:3: ...", whereas a failure to open the file
  // reports the full path.
  auto events = ParseInputScript(ss.str(), path.filename().string(), error);
  if (!events) return nullptr;
  return std::make_unique<ScriptedInput>(std::move(*events));
}

}  // namespace input
}  // namespace engine
