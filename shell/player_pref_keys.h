#pragma once
// The player's persisted progress: level numbers, star count and prompt counters. Every access
// reads or writes the preferences store at once; nothing is cached.

#include <cstdint>
#include <string>

class PlayerPrefKeys {
 public:
  PlayerPrefKeys() = delete;

  /// Highest unlocked level, 1-based ("ReachedLevel"); 1 when absent.
  static int32_t ReachedLevel();
  /// Logs "-----> ReachedLevel Set :  <value>", then stores it.
  static void SetReachedLevel(int32_t value);
  /// Level being played or loaded next, 1-based ("CurrentLevel"); 1 when absent.
  static int32_t CurrentLevel();
  /// Logs "-----> CurrentLevel Set :  <value>", then stores it.
  static void SetCurrentLevel(int32_t value);
  /// League number ("CurrentLeague"); 0 when absent.
  static int32_t CurrentLeague();
  /// Logs "-----> CurrentLeague Set :  <value>", then stores it.
  static void SetCurrentLeague(int32_t value);
  /// Gold pieces cleared over all levels ("StarCount"); 0 when absent.
  static int32_t StarCount();
  /// Stores the star count; logs nothing.
  static void SetStarCount(int32_t value);

  /// How often the offer prompt `promptID` was shown ("prompt_shown_count_" + id); 0 when absent.
  static int32_t GetPromptShownCount(const std::string& promptID);
  /// Adds 1 to that count (it stays at the largest 32-bit value once there).
  static void IncreasePromptShownCount(const std::string& promptID);
};
