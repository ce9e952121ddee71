#pragma once
#include <string>

/// The SDK's own log: prints only while the SDK's log mode is on.
class WexoLogger {
 public:
  /// Writes text as an information line to the engine log when log mode is on; else nothing.
  static void Log(const std::string& text);

  /// Whether SDK lines are printed; off until the SDK component switches it on.
  static bool LogModeActive();
  /// Set by the SDK component from its authored switch.
  static void SetLogModeActive(bool active);

 private:
  static inline bool _logModeActive = false;
};
