// The ad placements: the two persisted switches, interstitials with their time scale and journey
// steps, rewarded videos with debug ads on and off, the availability status, the banner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"
#include "framework/monetization/rw_config.h"
#include "partners/olvanta/olvanta_ui.h"
#include "tests/framework/monetization/monetization_fixture.h"

namespace {

using monetization_test::MonetizationTest;
using QarvVantle::Monetization::RWConfig;
using QarvVantle::Monetization::RWManager;
using QarvVantle::Monetization::RWStatus;
using QarvVantle::Monetization::RWStatusHandler;
using QarvVantle::Monetization::UserJourneyReporter;

// Drives the ad placements through the handlers that RWManager hands out, and reads the outcome
// from callbacks, sent events, log lines and the time scale. The RWConfig switches live in the
// preferences and decide whether a request is carried out, and the shared status handler decides
// whether a rewarded request is taken. Rewarded callbacks are stored only if the status is
// available when they are registered, so the tests set it first. Full-screen ads also act on the
// journey reporter, which needs Setup before its events or elapsed time mean anything.
TEST_F(MonetizationTest, TheSwitchesReadTheirDefaultsAndPersistAcrossARestart) {
  EXPECT_TRUE(RWConfig::IsAdsEnable()) << "fresh install: ads on";
  EXPECT_FALSE(RWConfig::IsDebugAdsEnable()) << "fresh install: debug ads off";
  RWConfig::SetIsAdsEnable(false);
  RWConfig::SetIsDebugAdsEnable(true);
  // The fallback of -1 tells a missing key from a stored 0 or 1.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsAdsEnable", -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsDebugAdsEnable", -1), 1);
  Relaunch();
  EXPECT_FALSE(RWConfig::IsAdsEnable());
  EXPECT_TRUE(RWConfig::IsDebugAdsEnable());
  // Written straight to the preferences, because the setter above is seen to store just 0 and 1.
  for (int stored : {2, -1, 1}) {
    engine::PlayerPrefs::SetInt("IsAdsEnable", stored);
    EXPECT_TRUE(RWConfig::IsAdsEnable()) << "any non-zero value reads as on: " << stored;
  }
  EXPECT_EQ(RWConfig::AppKey(), "4c07e2fa6");
}

TEST_F(MonetizationTest, AnInterstitialHoldsTheGameAtTimeScaleZeroAndRestoresIt) {
  RWManager* ads = AddAdPlacements();
  UserJourneyReporter* reporter = AddReporter();
  reporter->Setup();
  std::vector<std::string> steps;
  ads->InterHandler().OnInterDisplayed = [&] { steps.push_back("displayed at scale " + std::to_string(engine::Time::TimeScale())); };
  ads->InterHandler().OnInterClosed = [&] { steps.push_back("closed at scale " + std::to_string(engine::Time::TimeScale())); };

  struct Case {
    float before;
  };
  // The last case stands for a game already held at zero: closing must not set it running.
  for (Case c : {Case{1.0f}, Case{0.5f}, Case{0.0f}}) {
    SCOPED_TRACE(c.before);
    engine::Time::SetTimeScale(c.before);
    steps.clear();
    // The list keeps growing over the cases, so the growth is compared rather than the total.
    const size_t eventsBefore = Events().size();
    ads->InterHandler().ShowInterstitial();
    // No frame is stepped: both callbacks have run by the time ShowInterstitial returns. The
    // assert also guards the two index reads below.
    ASSERT_EQ(steps.size(), 2u);
    // Both sides go through std::to_string, so a scale of 0.5 compares as "0.500000".
    EXPECT_EQ(steps[0], "displayed at scale " + std::to_string(c.before)) << "raised before the game is paused";
    // Closing gives back the scale the ad found: another full-screen ad may still hold the game.
    EXPECT_EQ(steps[1], "closed at scale " + std::to_string(c.before));
    EXPECT_EQ(engine::Time::TimeScale(), c.before);
    ASSERT_EQ(Events().size(), eventsBefore + 1) << "the close begins the next journey";
    EXPECT_EQ(Events().back(), "001_journey_begin");
  }
  EXPECT_EQ(LinesWith("-----> Trying Show Inter").size(), 3u);
}

TEST_F(MonetizationTest, WithAdsOffOrDebugAdsOnAnInterstitialRequestDoesNothing) {
  RWManager* ads = AddAdPlacements();
  AddReporter()->Setup();
  // Drops whatever was sent during setup, so the empty list checked at the end speaks for the
  // requests alone.
  OlvantaSDK::Olvanta::ClearSent();
  int raised = 0;
  ads->InterHandler().OnInterDisplayed = [&] { ++raised; };
  struct Case {
    bool adsOn, debugOn;
  };
  // The combination left out, ads on with debug ads off, is the fresh-install state, in which the
  // test above does get its interstitial.
  for (Case c : {Case{false, false}, Case{true, true}, Case{false, true}}) {
    RWConfig::SetIsAdsEnable(c.adsOn);
    RWConfig::SetIsDebugAdsEnable(c.debugOn);
    ads->InterHandler().ShowInterstitial();
  }
  EXPECT_EQ(raised, 0);
  // The attempt line "-----> Trying Show Inter" contains this text, so the request stops before
  // even logging.
  EXPECT_FALSE(Logged("Inter"));
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(MonetizationTest, TheStatusBecomesAvailableInRealTimeAndEachChangeIsRaisedOnce) {
  RWManager* ads = AddAdPlacements();
  RWStatusHandler* status = ads->StatusHandler();
  ASSERT_NE(status, nullptr);
  std::vector<RWStatus> changes;
  status->OnRwStatusChange.Add([&](RWStatus s) { changes.push_back(s); });
  Steps(30);
  EXPECT_EQ(status->RwStatus(), RWStatus::Unavailable) << "nothing checks before the publisher SDK is ready";

  Make<OlvantaSDK::OlvantaUI>("OlvantaSDK");
  engine::Time::SetTimeScale(0);  // the check counts real time
  // 12 frames are 0.2 s of real time; with the scale at zero, a check on game time would never
  // come due.
  Steps(12);
  EXPECT_EQ(status->RwStatus(), RWStatus::Available);
  EXPECT_EQ(changes, std::vector<RWStatus>{RWStatus::Available});

  status->SetRwStatus(RWStatus::Available);
  EXPECT_EQ(changes.size(), 1u) << "the current value raises nothing";
  ads->RewardedVideoHandler().ResetRwCheck();
  EXPECT_EQ(changes.back(), RWStatus::Unavailable);
  ads->RewardedVideoHandler().ResetRwCheck();
  EXPECT_EQ(changes.size(), 2u) << "already unavailable: nothing raised";
  // The check goes on after a reset and finds the video available again within 7 frames, about
  // 0.12 s.
  Steps(7);
  EXPECT_EQ(changes, (std::vector<RWStatus>{RWStatus::Available, RWStatus::Unavailable, RWStatus::Available}));
  // The time scale is static state, so it is put back before the test ends.
  engine::Time::SetTimeScale(1);
}

TEST_F(MonetizationTest, RewardedCallbacksWithDebugAdsOnAndOff) {
  RWManager* ads = AddAdPlacements();
  auto& rewarded = ads->RewardedVideoHandler();
  UserJourneyReporter::SetUserJourneyLatestReport("Journey_2_Completed");
  UserJourneyReporter* reporter = AddReporter();
  reporter->Setup();
  std::vector<std::string> calls;
  // The inner lambda copies `what`, a parameter that is gone once record returns, but refers to
  // `calls`, which the whole test shares.
  auto record = [&](const char* what) { return [&calls, what] { calls.push_back(what); }; };

  // Registered while unavailable: nothing is stored, a success calls nobody.
  rewarded.OnSuccess(record("early success")).OnFail(record("early fail"));
  RWConfig::SetIsDebugAdsEnable(true);
  rewarded.ShowRewarded("revive");
  // With no callback stored, a failure is harmless and calls nobody.
  rewarded.RwFail();
  EXPECT_TRUE(calls.empty());

  // Set by hand, so this test needs no publisher SDK object. From here on, registered callbacks
  // are kept.
  ads->StatusHandler()->SetRwStatus(RWStatus::Available);
  Seconds(80);
  rewarded.OnSuccess(record("success")).OnFail(record("fail")).OnSkip(record("skip"));
  rewarded.ShowRewarded("revive");
  // The success arrives inside ShowRewarded, and the fail and skip callbacks stay silent.
  EXPECT_EQ(calls, std::vector<std::string>{"success"});
  EXPECT_EQ(rewarded.EventID(), "revive");
  EXPECT_EQ(reporter->elapsedTime, 30.0f) << "the success restarted the journey's protected time first";

  RWConfig::SetIsDebugAdsEnable(false);
  calls.clear();
  rewarded.ShowRewarded("coins");
  EXPECT_TRUE(calls.empty()) << "no ad network answers without debug ads";
  rewarded.RwFail();
  // This callback was registered before the "revive" request: a success does not use up the stored
  // set, which also answers for "coins".
  EXPECT_EQ(calls, std::vector<std::string>{"fail"});

  ads->StatusHandler()->SetRwStatus(RWStatus::Watching);
  rewarded.ShowRewarded("ignored");
  EXPECT_EQ(rewarded.EventID(), "coins") << "a request while watching is ignored";

  rewarded.ResetRwCheck();
  calls.clear();
  RWConfig::SetIsDebugAdsEnable(true);
  // The request must be accepted here, or the empty call list would prove nothing about the
  // cleared callbacks. The new event id below confirms that it was.
  ads->StatusHandler()->SetRwStatus(RWStatus::Available);
  rewarded.ShowRewarded("after reset");
  EXPECT_TRUE(calls.empty()) << "the reset cleared the callbacks";
  EXPECT_EQ(rewarded.EventID(), "after reset");
}

TEST_F(MonetizationTest, AnOpenedRewardedVideoPausesTheJourneyUntilItCloses) {
  RWManager* ads = AddAdPlacements();
  UserJourneyReporter* reporter = AddReporter();
  reporter->Setup();
  Seconds(10);
  ads->RewardedVideoHandler().OnRewardedVideoOpened();
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  // These 100 s pass with the time scale at zero, and the journey's clock must stay at 10.
  Seconds(100);
  EXPECT_EQ(reporter->elapsedTime, 10.0f);
  ads->RewardedVideoHandler().OnRewardedVideoClosed();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  // 10 s before the video and 50.5 s after it make 60.5 s of journey time, enough for the second
  // journey to begin.
  Seconds(50.5);
  EXPECT_EQ(Events().back(), "002_journey_begin");
}

TEST_F(MonetizationTest, TheBannerPlaceholderIsBuiltOnce) {
  RWManager* ads = AddAdPlacements();
  QarvVantle::Monetization::BannerHandler* banner = ads->BannerHandler();
  ASSERT_EQ(banner, nullptr) << "not assigned in code";
  // The manager's accessor gives null although the component sits on the same object, so it is
  // fetched from the object instead.
  banner = ads->gameObject().GetComponent<QarvVantle::Monetization::BannerHandler>();
  banner->CreateBannerCanvas();
  // The second call must find the first canvas and add nothing, which the child count of 1 shows.
  banner->CreateBannerCanvas();
  ASSERT_TRUE(banner->bannerCanvas);
  EXPECT_EQ(banner->transform().ChildCount(), 1);
  engine::GameObject& canvas = *banner->bannerCanvas;
  EXPECT_EQ(canvas.Name(), "BannerCanvas");
  ASSERT_NE(canvas.GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(canvas.GetComponent<engine::Canvas>()->SortingOrder(), 1004);
  // Asserted before GetChild(0), which needs a child to exist.
  ASSERT_EQ(canvas.transform().ChildCount(), 1);
  engine::RectTransform* strip = canvas.transform().GetChild(0)->gameObject().rectTransform();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->gameObject().Name(), "BannerImage");
  EXPECT_EQ(strip->SizeDelta(), (engine::Vec2{3000, 250}));
  EXPECT_EQ(strip->AnchorMin(), (engine::Vec2{0.5f, 0}));
  // Anchor and pivot are both at the bottom centre, so the strip spreads 1500 units to each side
  // of that point and 250 upwards.
  EXPECT_EQ(strip->Pivot(), (engine::Vec2{0.5f, 0}));
}

}  // namespace
