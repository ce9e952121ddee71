/*
 * Reports paid ad impressions as revenue and passes consent settings on to the ad and social SDKs.
 * One handler serves three notifications and splits each impression into a revenue bag and a
 * waterfall bag for WexoBase to queue. Init and Reset are tied together by a static flag and the
 * stored subscription keys.
 */
#include "wexosdk/wexo_mediation_handler.h"

#include "partners/mediation/mediation.h"
#include "partners/social/social.h"
#include "wexosdk/custom_data.h"
#include "wexosdk/wexo_base.h"

namespace WexoSDK {

using MediationSDK::Mediation;

void WexoMediationHandler::Init() {
  // Without this check a second Init would report each impression twice and overwrite the keys
  // needed to remove the first handlers.
  if (_subscribed) return;
  _subscribed = true;
  _interstitialKey = Mediation::OnInterstitialAdRevenuePaidEvent().Add(&OnImpressionTrackedEvent);
  _rewardedKey = Mediation::OnRewardedAdRevenuePaidEvent().Add(&OnImpressionTrackedEvent);
  _bannerKey = Mediation::OnBannerAdRevenuePaidEvent().Add(&OnImpressionTrackedEvent);
}

void WexoMediationHandler::OnImpressionTrackedEvent(const std::string& adUnitId, const MediationSDK::AdInfo& impression) {
  CustomData revData;
  revData.AddObject("mediation", "max")
      .AddObject("sdk_version", Mediation::Version())
      .AddObject("unit", impression.AdUnitIdentifier)
      .AddObject("unit_id", adUnitId)
      .AddObject("network", impression.NetworkName)
      .AddObject("format", impression.AdFormat)
      .AddObject("precision", impression.RevenuePrecision)
      .AddObject("name", impression.DspName)
      .AddObject("revenue", impression.Revenue);
  CustomData customData;
  customData.AddObject("waterfall_name", impression.WaterfallName)
      .AddObject("waterfall_latency_millis", impression.WaterfallLatencyMillis)
      .AddObject("waterfall_test_name", impression.WaterfallTestName);
  WexoBase::AdImpressionEvent(revData, customData);
}

void WexoMediationHandler::SendComplianceAcceptedCallbacks() {
  // These two settings are skipped, not postponed, while the social SDK is not initialised, so it
  // has to be started before this call for them to apply.
  if (SocialSDK::Social::IsInitialized()) {
    SocialSDK::Social::SetAdvertiserTrackingEnabled(true);
    SocialSDK::Social::SetAdvertiserIDCollectionEnabled(true);
  }
  Mediation::SetDoNotSell(true);
  Mediation::SetIsAgeRestrictedUser(false);
  Mediation::SetHasUserConsent(true);
}

void WexoMediationHandler::Reset() {
  if (!_subscribed) return;
  Mediation::OnInterstitialAdRevenuePaidEvent().Remove(_interstitialKey);
  Mediation::OnRewardedAdRevenuePaidEvent().Remove(_rewardedKey);
  Mediation::OnBannerAdRevenuePaidEvent().Remove(_bannerKey);
  // Lets a later Init subscribe again.
  _subscribed = false;
}

}  // namespace WexoSDK
