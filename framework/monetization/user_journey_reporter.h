#pragma once
// Cuts the player's focused real time into numbered journeys and paces full-screen ads on their
// ends: journey 1 is the rate-us slot, journey 2 ends with the first interstitial, every later
// one with a regular interstitial. Each begin and completion is reported ("001_journey_begin");
// the number survives restarts through the preference "User_Journey-Latest_Report"
// ("Journey_12_Started" / "Journey_12_Completed").

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "shell/singleton.h"

namespace QarvVantle::Monetization {

/// Authored as {"type": "UserJourneyReporter"} on an object that survives scene loads.
class UserJourneyReporter : public Singleton<UserJourneyReporter> {
 public:
  static constexpr const char* LATEST_REPORT_KEY = "User_Journey-Latest_Report";

  enum class JourneyKind { RateUsTimer = 0, FirstInterTimer = 1, RegularInterTimer = 2 };

  // Journey lengths and the time a rewarded video protects, in whole seconds of real time.
  int32_t RateUsTimerDuration = 60;
  int32_t FirstInterTimerDuration = 60;
  std::array<int32_t, 3> RegularInterTimerDuration{90, 90, 90};
  int32_t RateUsDelay = 0;
  int32_t FirstInterDelay = 60;
  std::array<int32_t, 3> RegularInterDelay{60, 60, 60};

  /// The current journey's number (1 until Setup restores it).
  int32_t JourneyLevel = 1;
  /// Whole seconds counted so far in the current journey.
  float elapsedTime = 0;
  /// A journey timer is running.
  bool isCorRunning = false;

  /// The persisted report ("" when none).
  static std::string UserJourneyLatestReport();
  static void SetUserJourneyLatestReport(const std::string& report);
  /// `number` with leading zeros up to three digits (7 → "007", 1000 → "1000").
  static std::string PaddedNumber(int32_t number);

  /// Restores the journey from the persisted report and starts timing: an interrupted journey
  /// resumes (from 0 s, no begin event), a completed one is followed by the next. A report of
  /// any other form is logged and counts as empty. Called once, by the start-up routine.
  void Setup();
  /// Begins the current journey: stops the timer, reports the begin when `sendLog`, persists
  /// "_Started", counts from 0 and starts the journey's timer.
  void LogUserJourneyStartEvent(bool sendLog);
  /// Reports the current journey's completion, persists "_Completed" and moves the number on.
  void LogUserJourneyCompleteEvent();
  /// Starts the timer of the current journey's kind (one timer at most).
  void SelectNextJourneyType();
  /// After a rewarded video: keeps at most (length − protected time) of the counted seconds and
  /// restarts the timer.
  void ResetTimer();
  /// Stops the timer; the counted seconds are kept.
  void Pause();
  /// Restarts the timer from the counted seconds.
  void Continue();

  /// The kind of journey `journeyLevel` (2 first-inter, 1 rate-us, anything else regular).
  static JourneyKind KindOf(int32_t journeyLevel);
  /// Length of a journey and the time a rewarded video protects in it, in whole seconds.
  struct Timing {
    int32_t length, delay;
  };
  /// The timing of journey `journeyLevel` (by its kind; regular ones by the index rule).
  Timing TimingOf(int32_t journeyLevel) const;
  /// The regular arrays' entries for the current journey (index J − 3, clamped to the array).
  int32_t GetRegularInterDuration() const;
  int32_t GetRegularInterDelayDuration() const;

 protected:
  void OnApplicationFocus(bool hasFocus) override;

 private:
  engine::Routine JourneyTimer(JourneyKind kind);
  void StopTimer();
  bool _isSetup = false;
};

}  // namespace QarvVantle::Monetization
