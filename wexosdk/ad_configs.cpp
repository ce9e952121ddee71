/*
 * Turns JSON text into static records and lets remote values override the interstitial pacing.
 * SetAdConfigs parses before it stores, so an error leaves the old records alone; the overrides
 * and the event follow even for blank text.
 */
#include "wexosdk/ad_configs.h"

#include <stdexcept>

#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/remote_configs.h"

namespace WexoSDK {

void AdConfigs::SetAdConfigs(const std::string& adData) {
  auto parsed = DataModels::JsonSerializer::Parse<DataModels::AdConfigData>(adData);
  if (parsed.status == DataModels::ParseStatus::Error)
    throw std::invalid_argument("adData: not an ad configuration: " + parsed.error);
  if (parsed.status == DataModels::ParseStatus::Ok) {
    // A record field the text leaves out stays absent, as the service never sent it.
    const auto json = DataModels::JsonSerializer::Json::parse(adData);
    _adConfigData = std::move(parsed.value);
    // Both parts are cleared first, so that a section missing from the new text does not survive
    // from an earlier call.
    _interstitialLogic.reset();
    _networkIds.reset();
    if (json.contains("interstitial_logic") && json["interstitial_logic"].is_object())
      _interstitialLogic = _adConfigData->interstitial_logic;
    if (json.contains("network_ids") && json["network_ids"].is_array()) _networkIds = _adConfigData->network_ids;
  }

  const bool isFirstLevelOn = RemoteConfigs::Get<bool>("is_first_level_on");
  const double timeInterval = RemoteConfigs::Get<double>("time_interval");
  const int32_t levelFrequency = RemoteConfigs::Get<int32_t>("level_frequency");
  // With an interval of 30, a remote 12.5 gives 12.5 and a remote 0 leaves 30.
  if (_interstitialLogic) {
    if (isFirstLevelOn) _interstitialLogic->is_first_level_on = true;
    if (timeInterval != 0.0) _interstitialLogic->time_interval = timeInterval;
    if (levelFrequency != 0) _interstitialLogic->level_frequency = levelFrequency;
    // Written back so that both accessors agree.
    _adConfigData->interstitial_logic = *_interstitialLogic;
  }
  OnAdConfigLoaded.Invoke();
}

void AdConfigs::Reset() {
  _adConfigData.reset();
  _interstitialLogic.reset();
  _networkIds.reset();
  OnAdConfigLoaded.Clear();
}

}  // namespace WexoSDK
