#pragma once
// The ad configuration given to the SDK as JSON, with three remote keys that may tighten the
// interstitial pacing.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "wexosdk/datamodels/ad_config_data.h"

namespace WexoSDK {

class AdConfigs {
 public:
  /// Raised at the end of every SetAdConfigs.
  static inline engine::Event<> OnAdConfigLoaded;

  /// Parses adData (when not blank) as the ad configuration, then applies the remote keys
  /// "is_first_level_on", "time_interval" and "level_frequency" to the interstitial logic, each
  /// only when it is true or non-zero (a remote false or 0 never overrides). Blank text keeps
  /// the previous records. Text that is not a JSON object throws std::invalid_argument with the
  /// parser's message and changes nothing.
  static void SetAdConfigs(const std::string& adData);

  /// The parsed configuration; absent before the first SetAdConfigs with data.
  static const std::optional<DataModels::AdConfigData>& ADConfigData() { return _adConfigData; }
  /// The interstitial logic, with the remote overrides applied; absent when the configuration
  /// had none.
  static const std::optional<DataModels::InterstitialLogic>& interLogic() { return _interstitialLogic; }
  /// The network ids; absent when the configuration had none.
  static const std::optional<std::vector<DataModels::NetworkId>>& NetworkIds() { return _networkIds; }

  /// No records, no subscribers: for a fresh start of the SDK (tests).
  static void Reset();

 private:
  static inline std::optional<DataModels::AdConfigData> _adConfigData;
  static inline std::optional<DataModels::InterstitialLogic> _interstitialLogic;
  static inline std::optional<std::vector<DataModels::NetworkId>> _networkIds;
};

}  // namespace WexoSDK
