/*
 * Imitates the studio SDK in memory: calls to Wexo change or read one shared State, and both kinds
 * of report are logged and then stored through Keep. Sending does not check whether Init has run,
 * so reports are kept before start-up too.
 */
#include "framework/analytics/detail/wexo_seam.h"

#include "engine/core/log.h"

namespace Qarv::Vantle::Analytics::pending {
namespace {
struct State {
  bool initStarted = false;
  bool init = false;
  bool initCompletes = true;
  int initCalls = 0;
  std::vector<Wexo::Sent> sent;
};
State& Current() {
  // Built on first use and shared by the whole process, so what one test leaves behind stays until
  // Reset.
  static State state;
  return state;
}
// The oldest half goes when the list is full, so a long run does not grow it without bound.
void Keep(Wexo::Sent sent) {
  auto& list = Current().sent;
  // At 1000 entries the first 500 are erased, leaving 501 after the new one is added. Positions in
  // SentReports therefore shift, and references to its elements do not survive.
  if (list.size() >= 1000) list.erase(list.begin(), list.begin() + 500);
  list.push_back(std::move(sent));
}
}  // namespace

const char* ToString(LevelEvent event) {
  switch (event) {
    case LevelEvent::None: return "None";
    case LevelEvent::Start: return "Start";
    case LevelEvent::Fail: return "Fail";
    case LevelEvent::Complete: return "Complete";
    case LevelEvent::Pause: return "Pause";
  }
  return "?";
}

Wexo* Wexo::Instance() {
  static Wexo instance;
  return &instance;
}

void Wexo::Init() {
  ++Current().initCalls;
  // Repeated calls are still counted above, but only the first one decides the outcome.
  if (Current().initStarted) return;
  Current().initStarted = true;
  // The setting is read once, here. Calling SetInitCompletes after Init has no effect until Reset
  // allows a new start.
  Current().init = Current().initCompletes;
  engine::Log::Info(std::string("(Wexo stand-in) Init") + (Current().init ? ": initialised" : ": start-up never finishes"));
}

bool Wexo::IsInitStarted() { return Current().initStarted; }
bool Wexo::IsInit() { return Current().init; }

void Wexo::SendProgressionData(LevelEvent eventType, const std::string& customProgressionLevel,
                               const WexoSDK::CustomData& customData) {
  engine::Log::Info(std::string("(Wexo stand-in) ") + ToString(eventType) + " Type Progression Data, level " +
                    customProgressionLevel);
  Keep({"progression", eventType, customProgressionLevel, {}, customData});
}

void Wexo::SendCustomEvent(const std::string& type, const std::string& jsonData) {
  engine::Log::Info("(Wexo stand-in) event " + type + " " + jsonData);
  Keep({"event", LevelEvent::None, type, jsonData, {}});
}

const std::vector<Wexo::Sent>& Wexo::SentReports() { return Current().sent; }
int Wexo::InitCalls() { return Current().initCalls; }
void Wexo::SetInitCompletes(bool completes) { Current().initCompletes = completes; }
// Assigns into the same object, so a reference obtained from SentReports stays valid and then
// shows an empty list.
void Wexo::Reset() { Current() = State{}; }

}  // namespace Qarv::Vantle::Analytics::pending
