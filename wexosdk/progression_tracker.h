#pragma once
// The player level, the try count of each level and the play-time clock of the level being
// played. Times are scaled game time in seconds.

#include <cstdint>
#include <string>

#include "wexosdk/level_event.h"

namespace WexoSDK {

class ProgressionTracker {
 public:
  /// Preference holding the player level text.
  static inline const std::string PLAYER_LEVEL_KEY = "Wexo_Player_Game_Level";

  /// The last event the progression guard accepted.
  static inline LevelEvent LastPostedProgressionEvent = LevelEvent::None;
  /// A level's clock is running.
  static inline bool IsLevelPlaying = false;
  static inline double LevelStartTime = 0.0;
  static inline double PausedLevelDuration = 0.0;
  /// Game time of the last loss of focus during a level; never reset.
  static inline double PausedTime = 0.0;
  /// The last computed duration, seconds with 1 decimal.
  static inline double CurrentLevelDuration = 0.0;
  /// Game time of the last level increment; the first increment of a run always passes.
  static inline float LastLevelIncrementTime = -100.0f;

  /// The player level text ("1" when none is stored).
  static std::string GetPlayerLevel();
  /// Stores the player level text.
  static void SetPlayerLevel(const std::string& value);
  /// Try count of the current player level (0 when none is stored).
  static int32_t CurrentLevelTryCount();
  /// Adds 1 to the current player level's try count.
  static void IncrementLevelTryCount();

  /// Starts the clock unless it is running.
  static void StartLevelDurationRecord();
  /// Stops the clock and computes CurrentLevelDuration.
  static void StopLevelDurationRecord();
  /// CurrentLevelDuration = now - start - paused, rounded to 1 decimal (ties to even).
  static void CalculateLevelDuration();
  /// On loss of focus during a level: notes the time and computes the duration so far.
  static void HandlePausedTime();
  /// PausedTime = now.
  static void RecordPausedTime();
  /// Adds the time since PausedTime to the paused duration (nothing before any pause).
  static void AddPausedDuration();
  /// Stores the player level plus 1, unless the last increment is under 2 s of game time ago or
  /// the level text is no whole number.
  static void IncrementPlayerLevel();

  /// Back to the launch values (the stored preferences stay): for a fresh start (tests).
  static void Reset();
};

}  // namespace WexoSDK
