/*
 * Formats floating-point log values, passes finished lines to the engine log and runs delayed
 * calls.
 */
#include "shell/helper.h"

#include <array>
#include <cmath>

namespace detail_helper {

// Floats arrive widened to double. With `single` the cast back restores the float, so 0.1f gives
// "0.1" and not "0.10000000149011612".
std::string FormatFloat(double value, bool single) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::array<char, 64> buf{};
  // Shortest text that reads back as the same value, always with "." as the decimal point.
  auto r = single ? std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(value))
                  : std::to_chars(buf.data(), buf.data() + buf.size(), value);
  // to_chars writes no terminating zero; r.ptr marks the end of the text.
  return std::string(buf.data(), r.ptr);
}

void Write(engine::LogType type, const std::string& text, const engine::GameObject* context) {
  engine::Log::Write(type, text, context ? std::string_view(context->Name()) : std::string_view());
}

}  // namespace detail_helper

void Helper::Pause() { engine::Log::Warning("Helper.Pause: no debugger attached, play goes on"); }

// `action` is taken by value, so the routine's frame owns it during the wait.
engine::Routine Helper::InvokeAction(std::function<void()> action, float delay) {
  co_await engine::WaitSeconds(delay);
  if (action) action();
}
