/*
 * Reads and writes the ad switches straight from the preferences on each call, with no cached
 * copy, so a change counts from the next query. It also holds the text form of RWStatus.
 */
#include "framework/monetization/rw_config.h"

#include "engine/storage/player_prefs.h"
#include "framework/monetization/rw_status.h"

namespace QarvVantle::Monetization {
const char* ToString(RWStatus status) {
  switch (status) {
    case RWStatus::Unavailable: return "Unavailable";
    case RWStatus::Available: return "Available";
    case RWStatus::Watching: return "Watching";
  }
  // Reached only by a number cast to RWStatus that matches no enumerator, such as 3.
  return "?";
}

bool RWConfig::IsAdsEnable() { return engine::PlayerPrefs::GetInt(IS_ADS_ENABLE_KEY, 1) != 0; }
void RWConfig::SetIsAdsEnable(bool value) { engine::PlayerPrefs::SetInt(IS_ADS_ENABLE_KEY, value ? 1 : 0); }
bool RWConfig::IsDebugAdsEnable() { return engine::PlayerPrefs::GetInt(IS_DEBUG_ADS_ENABLE_KEY, 0) != 0; }
void RWConfig::SetIsDebugAdsEnable(bool value) { engine::PlayerPrefs::SetInt(IS_DEBUG_ADS_ENABLE_KEY, value ? 1 : 0); }

}  // namespace QarvVantle::Monetization
