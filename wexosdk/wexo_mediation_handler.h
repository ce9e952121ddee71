#pragma once
// Turns the ad mediation SDK's paid impressions into REVENUE payloads, and passes the consent
// result on to the ad and social SDKs.

#include <string>

#include "engine/core/event.h"

namespace MediationSDK {
struct AdInfo;
}

namespace WexoSDK {

class WexoMediationHandler {
 public:
  /// Subscribes to the interstitial, rewarded and banner paid notifications (once; a second
  /// call changes nothing). Impressions paid before this are not reported.
  static void Init();
  /// Queues the impression as a REVENUE "ad_impression": rev_data with mediation, sdk_version,
  /// unit, unit_id, network, format, precision, name and revenue; custom_data with
  /// waterfall_name, waterfall_latency_millis and waterfall_test_name.
  static void OnImpressionTrackedEvent(const std::string& adUnitId, const MediationSDK::AdInfo& impression);
  /// Once consent is settled: advertiser tracking and identifier collection on in the social
  /// SDK (when it is initialised), then do-not-sell on, age-restricted off and user consent on
  /// in the mediation SDK.
  static void SendComplianceAcceptedCallbacks();

  /// Unsubscribes: for a fresh start of the SDK (tests).
  static void Reset();

 private:
  static inline bool _subscribed = false;
  static inline engine::SubscriberKey _interstitialKey, _rewardedKey, _bannerKey;
};

}  // namespace WexoSDK
