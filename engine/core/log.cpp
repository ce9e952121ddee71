/*
 * Formats each log line once and passes it to the console, then the file, then the subscribers.
 * The severity helpers all end in Write, and the sinks and settings live in one state object
 * created on first use. The console switch and minimum level filter the console alone.
 */
#include "engine/core/log.h"

#include <cxxabi.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <typeinfo>

#include "engine/core/engine.h"

namespace engine {
namespace {

// The log is the one process-wide sink of the engine, like stderr itself.
struct LogState {
  Event<const std::string&, const std::string&, LogType> received;
  bool console = true;
  LogType minimum = LogType::Info;
  std::ofstream file;
  // True while subscribers run; lines logged meanwhile reach the console and file but are not
  // delivered.
  bool delivering = false;
};
LogState& State() {
  static LogState s;
  return s;
}

std::string Prefix() {
  char buf[64];
  Engine* e = Engine::TryCurrent();
  if (e) std::snprintf(buf, sizeof buf, "[%6lld %8.3f] ", static_cast<long long>(e->clock().frameCount), e->clock().gameTime);
  else std::snprintf(buf, sizeof buf, "[     - %8s] ", "-");
  return buf;
}

std::string Demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The demangler allocates its result with
  // malloc, hence the free below.
  std::string out = (status == 0 && d) ? d : name;
  std::free(d);
  return out;
}
}  // namespace

const char* ToString(LogType type) {
  switch (type) {
    case LogType::Info: return "INFO";
    case LogType::Warning: return "WARN";
    case LogType::Error: return "ERROR";
    case LogType::Exception: return "EXCEPTION";
  }
  return "?";
}

void Log::Write(LogType type, std::string_view text, std::string_view context) {
  LogState& s = State();
  std::string line = Prefix() + ToString(type) + " " + std::string(text);
  if (s.console && type >= s.minimum) {
    std::FILE* out = type >= LogType::Warning ? stderr : stdout;
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
  // Flushed per line, so a crash does not lose lines still sitting in the buffer.
  if (s.file.is_open()) s.file << line << '\n' << std::flush;
  // A subscriber that logs must not recurse into delivery forever.
  if (s.delivering || s.received.Empty()) return;
  s.delivering = true;
  // Subscribers take std::string references, so the views are copied; they get the text without
  // prefix or severity.
  std::string t(text), c(context);
  try {
    s.received.Invoke(t, c, type);
  } catch (const std::exception& e) {
    // Goes straight to stderr, whatever the console settings. Swallowing the exception lets the
    // flag below be cleared; left set, it would end delivery for good.
    std::fprintf(stderr, "%sEXCEPTION log subscriber failed: %s\n", Prefix().c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "%sEXCEPTION log subscriber failed\n", Prefix().c_str());
  }
  s.delivering = false;
}

void Log::Info(std::string_view text) { Write(LogType::Info, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view kind, std::string_view text, std::string_view context) {
  std::string line = std::string(kind) + ": " + std::string(text);
  Write(LogType::Exception, line, context);
}

Event<const std::string&, const std::string&, LogType>& Log::MessageReceived() { return State().received; }
void Log::SetConsoleEnabled(bool on) { State().console = on; }
void Log::SetConsoleLevel(LogType minimum) { State().minimum = minimum; }
bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  // Opening a stream that is already open fails, so the old file is closed first. If the new path
  // cannot be opened, file logging stays off.
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

namespace detail {
void LogCaught(std::string_view context, const std::exception* e) {
  // typeid on the dereferenced exception gives its dynamic type, so a derived class is logged
  // under its own name. Null means something not derived from std::exception was thrown.
  std::string kind = e ? Demangle(typeid(*e).name()) : "unknown exception";
  std::string what = e ? e->what() : "";
  Log::Exception(kind, what, context);
}
}  // namespace detail

}  // namespace engine
