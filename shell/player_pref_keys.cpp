/*
 * Stores the player's progress as integers in the preferences store, one key per value and one per
 * prompt id. Getters supply the default for an absent key, and the level and league setters log
 * the value before they store it. No setter checks its range.
 */
#include "shell/player_pref_keys.h"

#include <limits>

#include "engine/storage/player_prefs.h"
#include "shell/helper.h"

namespace {
// These strings are the keys of existing saves: changing one makes its getter return the default,
// as if that progress had never been stored.
constexpr const char* kReachedLevel = "ReachedLevel";
constexpr const char* kCurrentLevel = "CurrentLevel";
constexpr const char* kCurrentLeague = "CurrentLeague";
constexpr const char* kStarCount = "StarCount";
constexpr const char* kPromptShownPrefix = "prompt_shown_count_";
}  // namespace

// Levels count from 1, so a new player starts with level 1 unlocked.
int32_t PlayerPrefKeys::ReachedLevel() { return engine::PlayerPrefs::GetInt(kReachedLevel, 1); }

void PlayerPrefKeys::SetReachedLevel(int32_t value) {
  // The label ends in a space and Helper joins with another one: two spaces before the number.
  Helper::Log("-----> ReachedLevel Set : ", value);
  engine::PlayerPrefs::SetInt(kReachedLevel, value);
}

int32_t PlayerPrefKeys::CurrentLevel() { return engine::PlayerPrefs::GetInt(kCurrentLevel, 1); }

// Stored as given, even below 1; GameManager::LoadCurrentLevelScene replaces such a value with 1
// when it loads.
void PlayerPrefKeys::SetCurrentLevel(int32_t value) {
  Helper::Log("-----> CurrentLevel Set : ", value);
  engine::PlayerPrefs::SetInt(kCurrentLevel, value);
}

int32_t PlayerPrefKeys::CurrentLeague() { return engine::PlayerPrefs::GetInt(kCurrentLeague, 0); }

void PlayerPrefKeys::SetCurrentLeague(int32_t value) {
  Helper::Log("-----> CurrentLeague Set : ", value);
  engine::PlayerPrefs::SetInt(kCurrentLeague, value);
}

int32_t PlayerPrefKeys::StarCount() { return engine::PlayerPrefs::GetInt(kStarCount, 0); }

void PlayerPrefKeys::SetStarCount(int32_t value) { engine::PlayerPrefs::SetInt(kStarCount, value); }

int32_t PlayerPrefKeys::GetPromptShownCount(const std::string& promptID) {
  return engine::PlayerPrefs::GetInt(kPromptShownPrefix + promptID, 0);
}

void PlayerPrefKeys::IncreasePromptShownCount(const std::string& promptID) {
  int32_t count = GetPromptShownCount(promptID);
  // Stops at the maximum, since adding 1 there would be signed overflow, which is undefined.
  if (count < std::numeric_limits<int32_t>::max()) ++count;
  engine::PlayerPrefs::SetInt(kPromptShownPrefix + promptID, count);
}
