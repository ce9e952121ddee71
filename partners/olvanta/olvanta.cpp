/*
 * Logs each analytics call and keeps a copy in one process-wide list. The level and event methods
 * all go through Record, which writes a log line, appends the call and trims the list; SentEvents
 * and ClearSent work on that same list. Completing a level also raises an event for subscribers.
 */
#include "partners/olvanta/olvanta.h"

#include "engine/core/log.h"

namespace OlvantaSDK {
namespace {
std::deque<Olvanta::Sent>& Received() {
  static std::deque<Olvanta::Sent> sent;
  return sent;
}

// With name "boss", level 3 and the parameter hp=5, an Event is logged as "(Olvanta) Event boss
// level 3 hp=5".
void Record(Olvanta::Kind kind, std::string name, int32_t level, const Olvanta::Parameters& parameters) {
  std::string line = std::string("(Olvanta) ") + ToString(kind);
  if (!name.empty()) line += " " + name;
  line += " level " + std::to_string(level);
  for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
  engine::Log::Info(line);
  Received().push_back({kind, std::move(name), level, parameters});
  // One call adds one entry, so dropping one is enough: the 1001st call pushes out the first.
  if (Received().size() > Olvanta::kKeptCalls) Received().pop_front();
}
}  // namespace

const char* ToString(Olvanta::Kind kind) {
  switch (kind) {
    case Olvanta::Kind::LevelStarted: return "LevelStarted";
    case Olvanta::Kind::LevelFailed: return "LevelFailed";
    case Olvanta::Kind::LevelCompleted: return "LevelCompleted";
    case Olvanta::Kind::Event: return "Event";
  }
  return "?";
}

void Olvanta::LevelStarted(int32_t level, const Parameters& parameters) { Record(Kind::LevelStarted, {}, level, parameters); }
void Olvanta::LevelFailed(int32_t level, const Parameters& parameters) { Record(Kind::LevelFailed, {}, level, parameters); }
void Olvanta::LevelCompleted(int32_t level, const Parameters& parameters) {
  Record(Kind::LevelCompleted, {}, level, parameters);
  // Recorded first, so a subscriber that reads SentEvents already finds this call.
  OnLevelCompleted().Invoke(level);
}

engine::Event<int32_t>& Olvanta::OnLevelCompleted() {
  // Process-wide like the rest of the SDK; subscribers remove themselves when they go.
  static engine::Event<int32_t> completed;
  return completed;
}
void Olvanta::Event(const std::string& name, int32_t level, const Parameters& parameters) {
  Record(Kind::Event, name, level, parameters);
}

const std::deque<Olvanta::Sent>& Olvanta::SentEvents() { return Received(); }
void Olvanta::ClearSent() { Received().clear(); }

}  // namespace OlvantaSDK
