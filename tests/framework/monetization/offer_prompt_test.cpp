// Offer prompts: the refuse button's delay, accept and refuse with their callbacks and events
// (carrying the prompt's id), the close-up move, and the persisted shown-counter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "framework/monetization/rewarded_offer_base_prompt.h"
#include "shell/player_pref_keys.h"
#include "tests/framework/monetization/monetization_fixture.h"

namespace {

using monetization_test::MonetizationTest;
using QarvVantle::Monetization::RewardedOfferBasePrompt;

// Builds a prompt with its panel, overlay and two buttons in code, then drives it by button clicks
// and stepped frames of 1/60 s. OpenPanel and ClosePanel start the panel's tweens, so most checks
// wait a counted number of frames, while events and callbacks are checked right after the click.
// The prompt's id ties it to its event names and to its counter in the preferences. The fixture's
// pointers refer to objects of the current engine's world: they are overwritten by the next
// BuildPrompt and must not be used after Relaunch.
class OfferPromptTest : public MonetizationTest {
 protected:
  /// A prompt as a scene authors one: the component on its own object, a panel with accept and
  /// refuse buttons (the refuse one hidden), and an overlay; panel and overlay start closed.
  RewardedOfferBasePrompt* BuildPrompt(const std::string& id) {
    engine::World& w = eng->world();
    engine::GameObject* root = w.CreateObject("RevivePrompt");
    engine::GameObject* overlay = w.CreateObject("Overlay");
    engine::GameObject* panel = w.CreateObject("Panel");
    // Kept off the origin so that a panel put back at its start can be told from one reset to
    // zero.
    panel->transform().SetPosition({0, 3, 0});
    engine::GameObject* accept = w.CreateObject("Accept");
    engine::GameObject* refuse = w.CreateObject("Refuse");
    accept->transform().SetParent(&panel->transform());
    refuse->transform().SetParent(&panel->transform());
    acceptButton = accept->AddComponent<engine::Button>();
    refuseButton = refuse->AddComponent<engine::Button>();
    refuse->SetActive(false);
    overlay->SetActive(false);
    panel->SetActive(false);
    root->SetActive(false);  // fields first, then creation, as a scene load does
    auto* prompt = root->AddComponent<RewardedOfferBasePrompt>();
    prompt->rewardedID = id;
    prompt->promptPanel = panel;
    prompt->overlay = overlay;
    prompt->acceptButton = acceptButton;
    prompt->refuseButton = refuseButton;
    root->SetActive(true);
    // The locals hide the members of the same name, hence the explicit this.
    this->panel = panel;
    this->overlay = overlay;
    return prompt;
  }
  // Reads the button's own flag, not its parent's, so it can be true while the panel around it is
  // closed.
  bool RefuseShown() const { return refuseButton->gameObject().ActiveSelf(); }

  engine::Button* acceptButton = nullptr;
  engine::Button* refuseButton = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* overlay = nullptr;
};

TEST_F(OfferPromptTest, TheRefuseButtonAppearsOnlyAfterItsDelayAndTheEventsCarryTheId) {
  RewardedOfferBasePrompt* prompt = BuildPrompt("revive");
  std::vector<std::string> calls;
  prompt->OnAccept([&] { calls.push_back("accept"); }).OnRefuse([&] { calls.push_back("refuse"); });
  prompt->OpenPanel();
  EXPECT_EQ(Events(), std::vector<std::string>{"prompt_offered_revive"}) << "reported before anything shows";
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(overlay->ActiveSelf());
  // Opening starts from scale zero at once, before any frame has run.
  EXPECT_EQ(panel->transform().LocalScale(), (engine::Vec3{0, 0, 0}));
  Steps(18);
  EXPECT_NEAR(panel->transform().LocalScale().x, 1.0f, 1e-4f) << "opened in 0.3 s";
  // Runs up to frame 114, or 1.9 s after opening. The 7 frames after the next check end at frame
  // 121, just past the 2 s delay.
  Steps(60 * 2 - 18 - 6);
  EXPECT_FALSE(RefuseShown()) << "0.1 s before the delay ends";
  Steps(7);
  EXPECT_TRUE(RefuseShown());

  refuseButton->Click();
  EXPECT_EQ(Events(), (std::vector<std::string>{"prompt_offered_revive", "prompt_decline_revive"}));
  EXPECT_EQ(calls, std::vector<std::string>{"refuse"});
  Steps(20);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(overlay->ActiveSelf());
  EXPECT_TRUE(RefuseShown()) << "a refusal leaves the refuse button on for the next opening";
  EXPECT_EQ(panel->transform().Position(), (engine::Vec3{0, 3, 0}));

  // Opened again, accepted at once: nothing reported for the accept, the refuse button goes
  // away, and the still-running delay switches it on again inside the closed panel.
  prompt->OpenPanel();
  acceptButton->Click();
  // The third event is the second opening's offer; both callbacks registered before the first
  // opening still serve this one.
  EXPECT_EQ(Events().back(), "prompt_offered_revive");
  EXPECT_EQ(Events().size(), 3u);
  EXPECT_EQ(calls, (std::vector<std::string>{"refuse", "accept"}));
  EXPECT_FALSE(RefuseShown());
  Steps(60 * 2 + 2);
  EXPECT_TRUE(RefuseShown());
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(OfferPromptTest, ClosingMovesToTheCloseUpPointOnlyWhenItIsElsewhere) {
  RewardedOfferBasePrompt* prompt = BuildPrompt("coins");
  prompt->OpenPanel();
  // ActiveCount covers every running tween, so the 0.3 s opening (18 frames) must be over before
  // the close is counted.
  Steps(20);
  prompt->ClosePanel();
  EXPECT_EQ(engine::Tweens::ActiveCount(), 1) << "at its close-up point the panel only shrinks";
  Steps(20);
  prompt->SetCloseUpPoint({4, 8, 0}).OpenPanel();
  Steps(20);
  prompt->ClosePanel();
  // The panel stands at (0, 3, 0) and the new point is (4, 8, 0), so a move runs beside the
  // shrink.
  EXPECT_EQ(engine::Tweens::ActiveCount(), 2);
  Steps(9);
  const engine::Vec3 midway = panel->transform().Position();
  // The move goes from x 0 to 4; after 9 frames (0.15 s) a low bound shows it is under way without
  // depending on the easing.
  EXPECT_GT(midway.x, 0.5f);
  Steps(20);
  EXPECT_EQ(panel->transform().Position(), (engine::Vec3{0, 3, 0})) << "back at its start once closed";
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(OfferPromptTest, TheShownCounterPersistsPerPrompt) {
  RewardedOfferBasePrompt* revive = BuildPrompt("revive");
  EXPECT_EQ(revive->GetPromptShowCount(), 0);
  PlayerPrefKeys::IncreasePromptShownCount("revive");
  PlayerPrefKeys::IncreasePromptShownCount("revive");
  // Raising another id in between shows that the counts don't mix.
  PlayerPrefKeys::IncreasePromptShownCount("coins");
  EXPECT_EQ(revive->GetPromptShowCount(), 2);
  Relaunch();
  // The relaunch destroyed the first prompt with its world, so the count is read through newly
  // built ones. An id never counted reads 0.
  EXPECT_EQ(BuildPrompt("revive")->GetPromptShowCount(), 2);
  EXPECT_EQ(BuildPrompt("coins")->GetPromptShowCount(), 1);
  EXPECT_EQ(BuildPrompt("unknown")->GetPromptShowCount(), 0);
}

}  // namespace
