// The publisher's ad wrapper: interstitials paced on completed levels, the game frozen while one
// shows, the close button after its delay, closing by itself, and each impression paid through
// mediation into the studio SDK's revenue payloads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "partners/advertisements/ads_manager.h"
#include "partners/mediation/mediation.h"
#include "partners/olvanta/olvanta.h"
#include "tests/shell/shell_fixture.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo_mediation_handler.h"

namespace {

using SorvigGames::Advertisements::AdsManager;
using SorvigGames::Advertisements::InterstitialDue;
using SorvigGames::Advertisements::InterstitialPacing;
using OlvantaSDK::Olvanta;

// Checks the pacing rule alone with a table, then drives a live AdsManager on the shell fixture's
// engine. Levels reported through Olvanta reach the wrapper, which may open an interstitial, set
// the time scale to 0 and raise a paid notification through Mediation, where the fixture records
// the ad unit. Stepped frames bring the close button and the automatic closing. Mediation and the
// time scale are static state, so what one test leaves there can reach the next.
TEST(InterstitialPacingTest, DueAfterEnoughLevelsAndEnoughTime) {
  struct Case {
    InterstitialPacing pacing;
    int64_t completed, sinceLast;
    double seconds;
    bool due;
  };
  // The second value is the least number of seconds and the third the least number of levels since
  // the last ad. Both limits are inclusive: 2 levels and 30 s are due, 29.9 s is not.
  const InterstitialPacing usual{false, 30, 2};
  const Case cases[] = {
      {usual, 1, 1, 100, false},                 // the first level shows none unless asked to
      {{true, 30, 2}, 1, 1, 0, true},            // ... and then regardless of frequency and time
      {usual, 2, 2, 30, true},
      {usual, 2, 2, 29.9, false},                // too soon
      {usual, 3, 1, 100, false},                 // one level since the last
      {usual, 5, 3, 100, true},                  // a level the interval held back still counts
      {{false, 0, 0}, 2, 1, 0, true},            // frequencies below 1 count as 1
      {{false, 0, -4}, 3, 1, 0, true},
      {usual, 0, 0, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InterstitialDue(c.pacing, c.completed, c.sinceLast, c.seconds), c.due)
        << "completed " << c.completed << ", since last " << c.sinceLast << ", " << c.seconds << " s";
}

class AdsManagerTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MediationSDK::Mediation::Reset();
    // Subscribed after the Reset above, which would otherwise drop this handler as well.
    paidKey_ = MediationSDK::Mediation::OnInterstitialAdRevenuePaidEvent().Add(
        [this](const std::string& unit, const MediationSDK::AdInfo&) { paid.push_back(unit); });
    engine::GameObject* go = eng->world().CreateObject("SorvigAdvertisements", nullptr, true);
    ads = go->AddComponent<AdsManager>();
    // Fixed here so the level and frame counts below do not depend on the wrapper's defaults.
    ads->SetInterstitialPacing({false, 30, 2});
  }
  void TearDown() override {
    // The paid handler captures this fixture and is not removed by its key, so the reset has to
    // drop it before the fixture goes.
    MediationSDK::Mediation::Reset();
    WexoSDK::WexoMediationHandler::Reset();
    ShellTest::TearDown();
  }
  void Complete(int level) { Olvanta::LevelCompleted(level); }

  AdsManager* ads = nullptr;
  std::vector<std::string> paid;

 private:
  engine::SubscriberKey paidKey_;
};

TEST_F(AdsManagerTest, AnInterstitialFreezesTheGameUntilItClosesByItself) {
  // At 60 frames a second this is 31 s, past the 30 s limit, so only the level rule can hold back
  // the ad after level 1.
  Steps(60 * 31);
  Complete(1);
  EXPECT_FALSE(ads->IsShowing()) << "not after the first level";
  // A value other than 1 tells restoring the old scale apart from simply setting it to 1.
  engine::Time::SetTimeScale(0.75f);
  Complete(2);
  ASSERT_TRUE(ads->IsShowing());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_EQ(paid, std::vector<std::string>{"bd_inter_main"}) << "the impression is paid as it shows";
  ASSERT_NE(ads->CloseButton(), nullptr);
  EXPECT_FALSE(ads->CloseButton()->ActiveSelf());

  Complete(3);  // a level reported while the ad shows opens nothing more
  EXPECT_EQ(ads->ShownCount(), 1);
  // Stops two frames before the delay, and the next four frames end two past it, so rounding of
  // the frame time cannot tip either check.
  Steps(static_cast<int>(60 * ads->closeButtonDelay) - 2);
  EXPECT_FALSE(ads->CloseButton()->ActiveSelf());
  Steps(4);
  EXPECT_TRUE(ads->CloseButton()->ActiveSelf()) << "the close button comes after its delay, in real time";
  // The steps since opening now add up to displaySeconds * 60 + 4 frames, just past the automatic
  // close.
  Steps(static_cast<int>(60 * (ads->displaySeconds - ads->closeButtonDelay)) + 2);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(engine::Time::TimeScale(), 0.75f) << "the scale the ad found comes back";

  // Paced again: two more levels and 30 s after it closed.
  Complete(4);
  Complete(5);
  EXPECT_FALSE(ads->IsShowing()) << "too soon after the last one";
  // Levels 4 and 5 already met the level limit, so after these 1800 frames the next completed
  // level opens the ad.
  Steps(60 * 30);
  Complete(6);
  EXPECT_TRUE(ads->IsShowing());
  EXPECT_EQ(paid.size(), 2u);
  engine::Time::SetTimeScale(1);
}

TEST_F(AdsManagerTest, TheCloseButtonEndsTheAdEarlyAndAGoneWrapperReleasesTheGame) {
  // Opens without any completed level, as a direct call is not subject to the pacing.
  ads->ShowInterstitial();
  Steps(static_cast<int>(60 * ads->closeButtonDelay) + 2);
  ASSERT_TRUE(ads->CloseButton()->ActiveSelf());
  ads->CloseButton()->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  // The game is released at once, but the overlay object needs frames to be destroyed before the
  // children are counted.
  Steps(2);
  EXPECT_EQ(ads->transform().ChildCount(), 0) << "the overlay is gone";

  ads->ShowInterstitial();
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  // The ad is still open here, so the scale can only come back through the wrapper's own teardown.
  // The ads pointer must not be used after the step.
  engine::Destroy(ads->gameObject());
  Steps(1);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  Complete(9);  // no subscriber left behind
}

TEST_F(AdsManagerTest, EachImpressionReachesTheStudioSdkAsARevenuePayload) {
  AddStudioSdk(true);
  WexoSDK::WexoMediationHandler::Init();
  // Drops requests queued during start-up, so what is found below comes from this one impression.
  WexoSDK::RequestQueueSystem::requestQueue.clear();
  ads->ShowInterstitial();
  std::vector<nlohmann::json> revenue;
  for (const auto& r : WexoSDK::RequestQueueSystem::requestQueue)
    if (r.requestType == WexoSDK::WexoRequest::RequestType::REVENUE) revenue.push_back(nlohmann::json::parse(r.data, nullptr, false));
  ASSERT_EQ(revenue.size(), 1u);
  // rev_data is JSON held as text inside the JSON payload, hence the second parse. With exceptions
  // off, bad text gives a discarded value, which the is_object check reports.
  const auto rev = nlohmann::json::parse(revenue[0].value("rev_data", std::string()), nullptr, false);
  ASSERT_TRUE(rev.is_object()) << revenue[0].dump();
  EXPECT_EQ(rev.value("unit_id", ""), "bd_inter_main");
  EXPECT_EQ(rev.value("format", ""), "INTER");
  EXPECT_FALSE(rev.value("revenue", "").empty());
}

}  // namespace
