#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace WexoSDK::DataModels {

/// Ad network identifiers under one key.
class NetworkId {
 public:
  std::string key;
  std::vector<std::string> value;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("key", s.key);
    v("value", s.value);
  }
};

/// Pacing of interstitial ads.
class InterstitialLogic {
 public:
  bool is_first_level_on = false;
  double time_interval = 0.0;  ///< seconds
  int32_t level_frequency = 0;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("is_first_level_on", s.is_first_level_on);
    v("time_interval", s.time_interval);
    v("level_frequency", s.level_frequency);
  }
};

/// Ad configuration as given to the SDK in JSON.
class AdConfigData {
 public:
  std::vector<NetworkId> network_ids;
  InterstitialLogic interstitial_logic;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("network_ids", s.network_ids);
    v("interstitial_logic", s.interstitial_logic);
  }
};

}  // namespace WexoSDK::DataModels
