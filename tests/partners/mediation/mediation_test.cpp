// The ad mediation stand-in: paid notifications per format, privacy flags, reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partners/mediation/mediation.h"

namespace {

using MediationSDK::AdInfo;
using MediationSDK::AdKind;
using MediationSDK::Mediation;

// Checks that an impression is routed by its AdKind to one of three paid notifications, and that
// Reset clears Mediation's static state. Subscribers and privacy flags outlive a test, so the
// fixture resets before and after each one, which also drops handlers that refer to a finished
// test's locals.
class MediationStandIn : public ::testing::Test {
 protected:
  void SetUp() override { Mediation::Reset(); }
  void TearDown() override { Mediation::Reset(); }
};

TEST_F(MediationStandIn, EachImpressionReachesOnlyTheNotificationOfItsFormat) {
  std::vector<std::string> heard;
  auto listen = [&](const char* name) {
    // The name pointer is copied because the handler outlives the call to listen, while heard
    // stays a reference to the test's own vector.
    return [&heard, name](const std::string& unit, const AdInfo& info) {
      heard.push_back(std::string(name) + " " + unit + " " + info.AdFormat + " " + info.AdUnitIdentifier);
    };
  };
  Mediation::OnInterstitialAdRevenuePaidEvent().Add(listen("inter"));
  Mediation::OnRewardedAdRevenuePaidEvent().Add(listen("rewarded"));
  Mediation::OnBannerAdRevenuePaidEvent().Add(listen("banner"));

  AdInfo own;
  own.AdFormat = "MREC";
  own.AdUnitIdentifier = "own-unit";
  // An empty AdInfo is completed from the kind and the unit, giving REWARDED and r-1. The banner
  // below keeps its own MREC and own-unit yet still reaches the banner event, since the kind alone
  // picks the event.
  Mediation::RaiseImpression(AdKind::Rewarded, "r-1", AdInfo{});
  Mediation::RaiseImpression(AdKind::Banner, "b-1", own);
  Mediation::RaiseImpression(AdKind::Interstitial, "i-1", Mediation::SampleImpression(AdKind::Interstitial));
  EXPECT_EQ(heard, (std::vector<std::string>{"rewarded r-1 REWARDED r-1", "banner b-1 MREC own-unit",
                                              "inter i-1 INTER desktop-INTER"}));
}

TEST_F(MediationStandIn, PrivacyFlagsStartUnsetAndResetClearsEverything) {
  EXPECT_FALSE(Mediation::DoNotSell());
  EXPECT_FALSE(Mediation::IsAgeRestrictedUser());
  EXPECT_FALSE(Mediation::HasUserConsent());
  Mediation::SetDoNotSell(true);
  Mediation::SetIsAgeRestrictedUser(true);
  Mediation::SetHasUserConsent(true);
  EXPECT_TRUE(Mediation::DoNotSell() && Mediation::IsAgeRestrictedUser() && Mediation::HasUserConsent());

  int heard = 0;
  Mediation::OnBannerAdRevenuePaidEvent().Add([&](const std::string&, const AdInfo&) { ++heard; });
  Mediation::Reset();
  Mediation::RaiseImpression(AdKind::Banner, "b", AdInfo{});
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(Mediation::DoNotSell() || Mediation::IsAgeRestrictedUser() || Mediation::HasUserConsent());
  EXPECT_FALSE(Mediation::Version().empty());
}

}  // namespace
