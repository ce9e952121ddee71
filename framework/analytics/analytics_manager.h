#pragma once
// The one place the game reports to its analytics back ends: every report goes to the publisher
// SDK first, then to the studio SDK. The component also runs the last stretch of start-up: it
// waits for both SDKs (999 s of frame time at most) and at least 2 s, gives the ad wrapper its
// interstitial pacing, then starts the journey reporter and loads the first level scene.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "framework/analytics/event_parameter.h"
#include "wexosdk/custom_data.h"

namespace Qarv::Vantle::Analytics {

class AnalyticsManager : public engine::Component {
 public:
  /// Shortest start-up, in seconds of scaled frame time, before the first level scene loads.
  static constexpr float MINIMUM_STARTUP_SECONDS = 2.0f;
  /// Frame time both SDK waits may take together, in seconds.
  static constexpr float SDK_WAIT_BUDGET_SECONDS = 999.0f;

  /// Level `level` started; parameters go to the studio SDK only.
  static void LogLevelStartEvent(int32_t level, const std::vector<EventParameter>& eventParameters = {});
  /// Level `level` failed.
  static void LogLevelFailEvent(int32_t level, const std::vector<EventParameter>& eventParameters = {});
  /// Level `level` completed.
  static void LogLevelCompleteEvent(int32_t level, const std::vector<EventParameter>& eventParameters = {});
  /// Custom event `eventKey` at level `eventLevel`; the studio SDK gets the level's decimal text
  /// as the event's data.
  static void CustomEvent(const std::string& eventKey, int32_t eventLevel);
  /// "prompt_offered_" + id at the current level.
  static void LogPromptOfferedEvent(const std::string& promptID);
  /// "prompt_decline_" + id at the current level.
  static void LogPromptDeclinedEvent(const std::string& promptID);
  /// journeyLevel + "_journey_" + type at the current level.
  static void LogJourneyEvent(const std::string& journeyLevel, const std::string& type);

  /// A new bag holding the parameters in order (see AddParameter); empty for none. A repeated
  /// name throws std::invalid_argument.
  static WexoSDK::CustomData CreateCustomData(const std::vector<EventParameter>& eventParameters);
  /// Adds one value by its type; an absent or unsupported value is skipped with the error line
  /// "Parameter Type Is Not Supported". A name already in `cd` throws std::invalid_argument.
  static void AddParameter(WexoSDK::CustomData& cd, const std::string& parameterName, const EventValue& obj);

  /// The social SDK's initialisation finished: report the app activation, or log the failure.
  void InitCallback();

  /// The publisher's remote setting that holds the ad configuration (JSON).
  static constexpr const char* AD_CONFIG_REMOTE_KEY = "ad_config";
  /// Gives the studio SDK the ad configuration from the publisher's remote settings (the SDK
  /// applies its remote overrides) and hands the resulting interstitial pacing to the
  /// publisher's ad wrapper. A configuration that does not parse is logged and changes nothing.
  static void ConfigureInterstitialPacing();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine LoadLevelScene();
};

}  // namespace Qarv::Vantle::Analytics
