/*
 * Creates, finds, stops and advances countdown timers held in the current manager's registry. The
 * shorter Create forms forward to the full one, which stops namesakes, optionally runs the action,
 * then registers. From then on UpdateTimer counts each timer down, runs its action and finally
 * removes it. Lookups scan the registry in creation order, so the earliest of several namesakes
 * wins.
 */
#include "framework/utilities/timer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/time.h"
#include "framework/utilities/timer_manager.h"

namespace Qarv::Vantle::Utilities {

namespace {
// Fetched afresh on each use, since the manager that owns the list can be replaced.
std::vector<std::shared_ptr<Timer>>& Registry() { return TimerManager::Instance()->_timers(); }
}  // namespace

Timer::Timer(std::function<void()> a, float i, int32_t it, std::string id, bool unscaled)
    : action(std::move(a)), interval(i), baseInterval(i), useUnscaledDeltaTime(unscaled), iteration(it), functionID(std::move(id)) {}

// The registry belongs to the current manager, which Instance makes when there is none; so a
// manager that replaced a destroyed one always starts with a usable empty registry.
void Timer::InitIfNeeded() { (void)TimerManager::Instance(); }

std::shared_ptr<Timer> Timer::Create(std::function<void()> action, float interval, int32_t iteration, bool triggerImmediately) {
  // Seven arguments fit only the full form, so this cannot resolve to one of the shorter
  // overloads.
  return Create(std::move(action), interval, std::string(), false, false, iteration, triggerImmediately);
}
std::shared_ptr<Timer> Timer::Create(std::function<void()> action, float interval, const std::string& functionID, int32_t iteration,
                                     bool triggerImmediately) {
  return Create(std::move(action), interval, functionID, false, false, iteration, triggerImmediately);
}
std::shared_ptr<Timer> Timer::Create(std::function<void()> action, float interval, bool useUnscaledTime, const std::string& functionID,
                                     int32_t iteration, bool triggerImmediately) {
  return Create(std::move(action), interval, functionID, false, useUnscaledTime, iteration, triggerImmediately);
}
std::shared_ptr<Timer> Timer::Create(std::function<void()> action, float interval, const std::string& functionID, bool stopAllWithSameID,
                                     int32_t iteration, bool triggerImmediately) {
  return Create(std::move(action), interval, functionID, stopAllWithSameID, false, iteration, triggerImmediately);
}
std::shared_ptr<Timer> Timer::Create(std::function<void()> action, float interval, const std::string& functionID, bool stopAllWithSameID,
                                     bool useUnscaledDeltaTime, int32_t iteration, bool triggerImmediately) {
  InitIfNeeded();
  // Stopping comes before the immediate run, so a timer of the same name that the action itself
  // creates survives.
  if (stopAllWithSameID) StopAllTimers(functionID);
  if (triggerImmediately) {
    // Without an immediate run a missing action is accepted here and reported by UpdateTimer at
    // the first expiry.
    if (!action) throw std::invalid_argument("Timer action is required");
    action();
    // Three runs become two after the immediate one; -1 becomes -2, which still means without end.
    // If the action throws, nothing gets registered.
    --iteration;
  }
  auto timer = std::make_shared<Timer>(std::move(action), interval, iteration, functionID, useUnscaledDeltaTime);
  Registry().push_back(timer);
  return timer;
}

void Timer::StopTimer(const std::string& _name) {
  InitIfNeeded();
  auto& r = Registry();
  auto it = std::find_if(r.begin(), r.end(), [&](const auto& t) { return t->functionID == _name; });
  if (it != r.end()) r.erase(it);
}

void Timer::StopAllTimers(const std::string& _name) {
  InitIfNeeded();
  std::erase_if(Registry(), [&](const auto& t) { return t->functionID == _name; });
}

std::shared_ptr<Timer> Timer::GetTimer(const std::string& _name) {
  InitIfNeeded();
  for (const auto& t : Registry())
    if (t->functionID == _name) return t;
  return nullptr;
}

bool Timer::IsFuncActive(const std::string& name) { return GetTimer(name) != nullptr; }

// Matches by address, not by name, so namesakes stay; an unregistered pointer changes nothing.
void Timer::RemoveTimer(const Timer* funcTimer) {
  InitIfNeeded();
  auto& r = Registry();
  auto it = std::find_if(r.begin(), r.end(), [&](const auto& t) { return t.get() == funcTimer; });
  if (it != r.end()) r.erase(it);
}

void Timer::UpdateTimer() {
  interval -= useUnscaledDeltaTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
  if (interval > 0) return;
  // Tested only at expiry, so the end comes one period after the last run: two runs at period 1
  // fall at about 1 and 2, and OnTimerEnds at about 3.
  if (iteration == 0) {
    // Copied: the callback may replace itself or drop the last reference to this timer.
    if (auto ends = OnTimerEnds) ends();
    RemoveTimer(this);
    return;
  }
  if (!action) throw std::logic_error("Timer '" + functionID + "' has no action");
  // Held so that an action stopping its own timer does not free it under this call.
  auto keep = action;
  keep();
  --iteration;
  // Adding the period instead of assigning it carries the overshoot over: -0.02 left with period
  // 0.5 gives 0.48. This also touches the timer after its action has run, so the caller must hold
  // a reference throughout.
  interval += baseInterval;
}

namespace TimeUtilities {
double Timestamp() {
  using namespace std::chrono;
  // Reads the system clock, which can jump when the time is adjusted, so differences are not
  // dependable elapsed times.
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}
}  // namespace TimeUtilities

}  // namespace Qarv::Vantle::Utilities
