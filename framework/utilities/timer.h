#pragma once
// Countdown timers that run a callback once, a fixed number of times or without end, optionally
// named so that they can be found and stopped later. Every live timer sits in the registry of the
// current TimerManager, which advances each one once per frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Qarv::Vantle::Utilities {

class Timer {
 public:
  /// Run at each expiry while runs remain; required (a timer without one fails at its first run).
  std::function<void()> action;
  /// Seconds left until the next expiry; may go negative by the overshoot of the last frame.
  float interval = 0;
  /// The period, added back to `interval` after each run.
  float baseInterval = 0;
  /// Count down by the unscaled frame time (runs on at time scale 0) instead of the scaled one.
  bool useUnscaledDeltaTime = false;
  /// Runs left; negative means without end.
  int32_t iteration = -1;
  /// Name for lookup; "" for unnamed timers. Several timers may share a name.
  std::string functionID;
  /// Run once when the timer ends on its own (not when stopped); may be empty.
  std::function<void()> OnTimerEnds;

  /// Stores the values (`baseInterval` = `interval`); does not register.
  Timer(std::function<void()> action, float interval, int32_t iteration, std::string functionID, bool useUnscaledDeltaTime);

  // A name given as a string literal next to a bool or int argument is ambiguous between these
  // forms (a literal converts to bool); pass a std::string there.

  /// Unnamed, scaled time. Registers the timer and returns it.
  static std::shared_ptr<Timer> Create(std::function<void()> action, float interval, int32_t iteration = -1, bool triggerImmediately = false);
  /// Named, scaled time.
  static std::shared_ptr<Timer> Create(std::function<void()> action, float interval, const std::string& functionID, int32_t iteration = -1,
                                       bool triggerImmediately = false);
  /// Named, choosing the clock.
  static std::shared_ptr<Timer> Create(std::function<void()> action, float interval, bool useUnscaledTime, const std::string& functionID,
                                       int32_t iteration = -1, bool triggerImmediately = false);
  /// Named; with stopAllWithSameID every registered timer of that name is stopped first.
  static std::shared_ptr<Timer> Create(std::function<void()> action, float interval, const std::string& functionID, bool stopAllWithSameID,
                                       int32_t iteration = -1, bool triggerImmediately = false);
  /// The full form. triggerImmediately runs `action` once now (before registering) and counts it.
  static std::shared_ptr<Timer> Create(std::function<void()> action, float interval, const std::string& functionID, bool stopAllWithSameID,
                                       bool useUnscaledDeltaTime, int32_t iteration = -1, bool triggerImmediately = false);

  /// Removes the earliest registered timer with this ID; nothing when there is none.
  static void StopTimer(const std::string& _name);
  /// Removes every registered timer with this ID.
  static void StopAllTimers(const std::string& _name);
  /// The earliest registered timer with this ID, or null.
  static std::shared_ptr<Timer> GetTimer(const std::string& _name);
  /// True when at least one registered timer has this ID.
  static bool IsFuncActive(const std::string& name);
  /// Removes that very timer if it is registered.
  static void RemoveTimer(const Timer* funcTimer);

  /// Sets the time left; the period is unchanged. 0 or less expires at the next advance.
  void SkipIntervalTo(float newInterval) { interval = newInterval; }
  /// Sets the period from the next run on; the countdown under way is unchanged.
  void SetBaseInterval(float newBaseInterval) { baseInterval = newBaseInterval; }
  /// The period in seconds.
  float GetBaseInterval() const { return baseInterval; }
  /// RemoveTimer of this timer.
  void DestroySelf() { RemoveTimer(this); }
  /// Advances by one frame (called by the manager); expires at most once.
  void UpdateTimer();

 private:
  /// Makes sure a current manager with a registry exists.
  static void InitIfNeeded();
};

namespace TimeUtilities {
/// Wall-clock milliseconds (with fraction) since 1970-01-01 00:00:00 UTC.
double Timestamp();
}  // namespace TimeUtilities

}  // namespace Qarv::Vantle::Utilities
