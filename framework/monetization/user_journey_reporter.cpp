/*
 * Counts focused seconds for one numbered journey at a time and saves each begin and completion,
 * so that a restart can find the number again. Setup restores the number and either resumes the
 * journey or begins one. JourneyTimer does the counting, completes the journey and leads on to the
 * next begin. The timer and the methods that stop and restart it share JourneyLevel, elapsedTime
 * and isCorRunning, and a new timer is accepted only while isCorRunning is false.
 */
#include "framework/monetization/user_journey_reporter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/monetization/rw_config.h"
#include "framework/monetization/rw_manager.h"

namespace QarvVantle::Monetization {
namespace {
using Qarv::Vantle::Analytics::AnalyticsManager;

// Journey 3 takes entry 0 and journey 5 entry 2; journey 6 and later stay on entry 2, and numbers
// below 3 use entry 0. The subtraction is done in 64 bits so that a very negative number cannot
// overflow.
int32_t RegularEntry(const std::array<int32_t, 3>& values, int32_t journeyLevel) {
  const int64_t index = std::clamp<int64_t>(int64_t{journeyLevel} - 3, 0, static_cast<int64_t>(values.size()) - 1);
  return values[static_cast<size_t>(index)];
}

struct ParsedReport {
  int32_t number = 0;
  bool started = false;
};

// "Journey_<n>_Started" or "Journey_<n>_Completed"; anything else is not a report.
std::optional<ParsedReport> ParseReport(const std::string& report) {
  const std::string prefix = "Journey_";
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  if (report.rfind(prefix, 0) != 0) return std::nullopt;
  const size_t numberEnd = report.find('_', prefix.size());
  if (numberEnd == std::string::npos) return std::nullopt;
  // The suffix keeps its underscore: in "Journey_12_Started" the number ends at index 10 and the
  // suffix is "_Started".
  const std::string suffix = report.substr(numberEnd);
  if (suffix != "_Started" && suffix != "_Completed") return std::nullopt;
  ParsedReport parsed;
  const char* first = report.data() + prefix.size();
  const char* last = report.data() + numberEnd;
  auto [end, error] = std::from_chars(first, last, parsed.number);
  // Rejects an empty number, one too large for int32_t and one with trailing characters such as
  // "12a". A minus sign does parse, so Setup has to deal with numbers below 1.
  if (first == last || error != std::errc() || end != last) return std::nullopt;
  parsed.started = suffix == "_Started";
  return parsed;
}
}  // namespace

std::string UserJourneyReporter::UserJourneyLatestReport() { return engine::PlayerPrefs::GetString(LATEST_REPORT_KEY, ""); }

void UserJourneyReporter::SetUserJourneyLatestReport(const std::string& report) {
  engine::PlayerPrefs::SetString(LATEST_REPORT_KEY, report);
}

std::string UserJourneyReporter::PaddedNumber(int32_t number) {
  // Widening before the negation keeps the smallest int32_t from overflowing. The sign is added
  // after the padding, so -7 becomes "-007".
  std::string digits = std::to_string(number < 0 ? -int64_t{number} : int64_t{number});
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return number < 0 ? "-" + digits : digits;
}

UserJourneyReporter::JourneyKind UserJourneyReporter::KindOf(int32_t journeyLevel) {
  if (journeyLevel == 2) return JourneyKind::FirstInterTimer;
  if (journeyLevel == 1) return JourneyKind::RateUsTimer;
  return JourneyKind::RegularInterTimer;
}

UserJourneyReporter::Timing UserJourneyReporter::TimingOf(int32_t journeyLevel) const {
  switch (KindOf(journeyLevel)) {
    case JourneyKind::RateUsTimer: return {RateUsTimerDuration, RateUsDelay};
    case JourneyKind::FirstInterTimer: return {FirstInterTimerDuration, FirstInterDelay};
    case JourneyKind::RegularInterTimer: break;
  }
  // Regular journeys leave the switch by break; length and delay use the same index, so entry i of
  // one array belongs with entry i of the other.
  return {RegularEntry(RegularInterTimerDuration, journeyLevel), RegularEntry(RegularInterDelay, journeyLevel)};
}

int32_t UserJourneyReporter::GetRegularInterDuration() const { return RegularEntry(RegularInterTimerDuration, JourneyLevel); }
int32_t UserJourneyReporter::GetRegularInterDelayDuration() const { return RegularEntry(RegularInterDelay, JourneyLevel); }

void UserJourneyReporter::Setup() {
  // From here on focus changes may start and stop the timer.
  _isSetup = true;
  const std::string report = UserJourneyLatestReport();
  JourneyLevel = 1;
  if (!report.empty()) {
    std::optional<ParsedReport> parsed = ParseReport(report);
    if (!parsed) {
      // Only this class writes the report; a foreign value is not worth losing the run over.
      engine::Log::Warning("UserJourneyReporter: unreadable report '" + report + "'; journeys start again from 1");
    } else {
      // "Journey_12_Started" resumes journey 12, while "Journey_12_Completed" goes on to begin 13.
      // Zero and negative numbers count as 1.
      JourneyLevel = parsed->number <= 0 ? 1 : parsed->number;
      if (parsed->started) {
        SelectNextJourneyType();
        return;
      }
      // The number only grows; at the largest one it stays rather than wrapping to negatives.
      if (JourneyLevel < INT32_MAX) ++JourneyLevel;
    }
  }
  // Reached with an empty, an unreadable or a completed report; each of these needs a begin event
  // and a fresh "_Started" record.
  LogUserJourneyStartEvent(true);
}

void UserJourneyReporter::StopTimer() {
  StopAllRoutines();
  // A stopped routine does not reach its own reset of the flag; left true, it would make the next
  // JourneyTimer return at once.
  isCorRunning = false;
}

void UserJourneyReporter::LogUserJourneyStartEvent(bool sendLog) {
  StopTimer();
  if (sendLog) AnalyticsManager::LogJourneyEvent(PaddedNumber(JourneyLevel), "begin");
  SetUserJourneyLatestReport("Journey_" + std::to_string(JourneyLevel) + "_Started");
  elapsedTime = 0;
  SelectNextJourneyType();
}

// The event and the record must use the old number, so the increment comes last. From here until
// the next begin, JourneyLevel already names the following journey.
void UserJourneyReporter::LogUserJourneyCompleteEvent() {
  AnalyticsManager::LogJourneyEvent(PaddedNumber(JourneyLevel), "completed");
  SetUserJourneyLatestReport("Journey_" + std::to_string(JourneyLevel) + "_Completed");
  if (JourneyLevel < INT32_MAX) ++JourneyLevel;
}

void UserJourneyReporter::SelectNextJourneyType() {
  if (!IsActiveAndEnabled()) return;  // a routine cannot run on an inactive reporter
  // The kind is fixed when the timer starts, whereas the length is looked up again on each pass of
  // the timer.
  StartRoutine(JourneyTimer(KindOf(JourneyLevel)));
}

void UserJourneyReporter::ResetTimer() {
  const Timing timing = TimingOf(JourneyLevel);
  // With length 90 and delay 60 the cap is 30: 75 counted seconds fall back to 30, which leaves 60
  // to run, while 20 stay as they are.
  const float cap = static_cast<float>(timing.length - timing.delay);
  if (elapsedTime > cap) elapsedTime = cap;
  StopTimer();
  SelectNextJourneyType();
}

void UserJourneyReporter::Pause() { StopTimer(); }

void UserJourneyReporter::Continue() {
  // Stopping first clears the flag, so the new timer is not turned away. Only whole seconds are
  // counted, so the interrupted one starts over.
  StopTimer();
  SelectNextJourneyType();
}

void UserJourneyReporter::OnApplicationFocus(bool hasFocus) {
  // Before Setup there is no journey yet: the first focus of the run must not start one.
  if (!_isSetup) return;
  if (hasFocus) Continue();
  else Pause();
}

engine::Routine UserJourneyReporter::JourneyTimer(JourneyKind kind) {
  if (isCorRunning) co_return;
  isCorRunning = true;
  while (elapsedTime < static_cast<float>(TimingOf(JourneyLevel).length)) {
    co_await engine::WaitRealtime(1.0f);
    // Covers a stop that happens during the wait: that second is not counted.
    if (!isCorRunning) co_return;
    elapsedTime += 1;
  }
  isCorRunning = false;
  LogUserJourneyCompleteEvent();
  // The point where a managed runtime would collect garbage before a full-screen ad; C++ has
  // nothing to collect.
  elapsedTime = 0;
  co_await engine::NextFrame();

  // `kind` still describes the journey that just ended; JourneyLevel has moved on, so
  // KindOf(JourneyLevel) would give the next one's kind. The rate-us journey requests no
  // interstitial.
  if (kind == JourneyKind::RateUsTimer) {
    LogUserJourneyStartEvent(true);
    co_return;
  }
  // A shown interstitial begins the next journey from its closing step, which also ends this
  // routine; one that is not shown leaves that to us.
  if (RWManager* manager = RWManager::Instance()) manager->InterHandler().ShowInterstitial();
  else engine::Log::Warning("UserJourneyReporter: no RWManager in the scene; no interstitial requested");
  co_await engine::NextFrame();
  if (!RWConfig::IsAdsEnable() || RWConfig::IsDebugAdsEnable() || !RWManager::Instance()) LogUserJourneyStartEvent(true);
}

}  // namespace QarvVantle::Monetization
