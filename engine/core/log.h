#pragma once
// The engine log: severities, a log-message notification, console and file sinks.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

enum class LogType { Info = 0, Warning = 1, Error = 2, Exception = 3 };

/// Short name of a severity: "INFO", "WARN", "ERROR", "EXCEPTION".
const char* ToString(LogType type);

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  /// An exception caught by the engine: `kind` is the exception's type, `text` its message.
  static void Exception(std::string_view kind, std::string_view text, std::string_view context = {});
  static void Write(LogType type, std::string_view text, std::string_view context = {});

  /// Raised for every line with (text, stack trace or context, kind). Subscribers may join and
  /// leave at any time; a subscriber that throws is removed from that one delivery only.
  static Event<const std::string&, const std::string&, LogType>& MessageReceived();

  /// Console output on or off (on by default); lines carry the frame number and game time.
  static void SetConsoleEnabled(bool on);
  /// Also writes every line to this file (appending); empty path closes it. False when it cannot open.
  static bool SetFile(const std::string& path);
  /// Lines below this severity are not printed (they still reach subscribers).
  static void SetConsoleLevel(LogType minimum);
};

/// Runs `fn`, catching any exception and logging it at the exception kind with `context`.
/// Returns false when an exception was caught.
template <class F>
bool Guarded(std::string_view context, F&& fn);

namespace detail {
void LogCaught(std::string_view context, const std::exception* e);
}

template <class F>
bool Guarded(std::string_view context, F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    detail::LogCaught(context, &e);
  } catch (...) {
    detail::LogCaught(context, nullptr);
  }
  return false;
}

}  // namespace engine
