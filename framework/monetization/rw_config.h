#pragma once
// The two persisted ad switches (preferences "IsAdsEnable", default on, and "IsDebugAdsEnable",
// default off; stored as 1 / 0, any non-zero value reads as on) and the ad network's key.

#include <string>

namespace QarvVantle::Monetization {

class RWConfig {
 public:
  RWConfig() = delete;

  static constexpr const char* IS_ADS_ENABLE_KEY = "IsAdsEnable";
  static constexpr const char* IS_DEBUG_ADS_ENABLE_KEY = "IsDebugAdsEnable";
  /// The ad network's application key (9 lower-case hexadecimal characters).
  static constexpr const char* APP_KEY = "4c07e2fa6";

  /// Ads may be shown at all (on when never set).
  static bool IsAdsEnable();
  static void SetIsAdsEnable(bool value);
  /// Debug ads: rewarded videos succeed without an ad, interstitials are skipped (off when never set).
  static bool IsDebugAdsEnable();
  static void SetIsDebugAdsEnable(bool value);

  /// The ad network's application key; nothing in the game reads it.
  static std::string AppKey() { return APP_KEY; }
};

}  // namespace QarvVantle::Monetization
