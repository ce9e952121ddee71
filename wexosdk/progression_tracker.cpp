/*
 * Keeps the player level and try counts in the preferences store, and the level clock in static
 * fields that end with the process. A level runs from StartLevelDurationRecord to
 * StopLevelDurationRecord, with HandlePausedTime and AddPausedDuration around each pause. The
 * result stays in CurrentLevelDuration after the clock's own fields are cleared.
 */
#include "wexosdk/progression_tracker.h"

#include "engine/core/time.h"
#include "wexosdk/detail/invariant_text.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/utilities.h"

namespace WexoSDK {

namespace {

constexpr float kLevelIncrementGuardSeconds = 2.0f;

double Now() { return engine::Time::GameTime(); }

// Level "3" gives "Wexo_Player_Game_Level_3_Try_Count", so each level keeps its own count when the
// player moves on.
std::string TryCountKey(const std::string& level) {
  return ProgressionTracker::PLAYER_LEVEL_KEY + "_" + level + "_Try_Count";
}

}  // namespace

std::string ProgressionTracker::GetPlayerLevel() { return detail::platform::GetString(PLAYER_LEVEL_KEY, "1"); }

void ProgressionTracker::SetPlayerLevel(const std::string& value) { detail::platform::SetString(PLAYER_LEVEL_KEY, value); }

int32_t ProgressionTracker::CurrentLevelTryCount() { return detail::platform::GetInt(TryCountKey(GetPlayerLevel()), 0); }

void ProgressionTracker::IncrementLevelTryCount() {
  detail::platform::SetInt(TryCountKey(GetPlayerLevel()), CurrentLevelTryCount() + 1);
}

void ProgressionTracker::StartLevelDurationRecord() {
  // A repeated start keeps the first start time and the pauses added so far.
  if (IsLevelPlaying) return;
  IsLevelPlaying = true;
  LevelStartTime = Now();
  PausedLevelDuration = 0.0;
}

void ProgressionTracker::StopLevelDurationRecord() {
  IsLevelPlaying = false;
  // Must come before the two resets below, because it reads both fields.
  CalculateLevelDuration();
  LevelStartTime = 0.0;
  PausedLevelDuration = 0.0;
}

void ProgressionTracker::CalculateLevelDuration() {
  // Started at 10, paused for 5 and now at 75.26: 60.26, stored as 60.3.
  CurrentLevelDuration = Utilities::RoundToEven(Now() - LevelStartTime - PausedLevelDuration, 1);
}

void ProgressionTracker::HandlePausedTime() {
  if (!IsLevelPlaying) return;
  RecordPausedTime();
  CalculateLevelDuration();
}

void ProgressionTracker::RecordPausedTime() { PausedTime = Now(); }

void ProgressionTracker::AddPausedDuration() {
  // PausedTime is not cleared here, so call this once per pause; a second call would count the
  // same stretch again.
  if (PausedTime > 0.0) PausedLevelDuration += Now() - PausedTime;
}

void ProgressionTracker::IncrementPlayerLevel() {
  const float now = engine::Time::GameTime();
  // After an increment at 50.0, a call at 51.5 is ignored and one at 52.0 passes.
  if (now - LastLevelIncrementTime < kLevelIncrementGuardSeconds) return;
  // The limit keeps the addition from overflowing. When the level stays as it is, the guard time
  // below still moves on.
  if (const auto level = detail::ParseWholeNumber(GetPlayerLevel()); level && *level < INT32_MAX)
    SetPlayerLevel(std::to_string(*level + 1));
  LastLevelIncrementTime = now;
}

void ProgressionTracker::Reset() {
  LastPostedProgressionEvent = LevelEvent::None;
  IsLevelPlaying = false;
  LevelStartTime = 0.0;
  PausedLevelDuration = 0.0;
  PausedTime = 0.0;
  CurrentLevelDuration = 0.0;
  LastLevelIncrementTime = -100.0f;
}

}  // namespace WexoSDK
