#pragma once
// Captures every engine log line of a test as "KIND text", with the console quiet meanwhile.

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace bolt_test {

class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetConsoleEnabled(false);
    key_ = engine::Log::MessageReceived().Add([this](const std::string& text, const std::string&, engine::LogType kind) {
      lines.push_back(std::string(engine::ToString(kind)) + " " + text);
    });
  }
  ~LogCapture() {
    engine::Log::MessageReceived().Remove(key_);
    engine::Log::SetConsoleEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// True when some captured line contains `needle`.
  bool Contains(const std::string& needle) const {
    for (const auto& l : lines)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  engine::SubscriberKey key_;
};

}  // namespace bolt_test
