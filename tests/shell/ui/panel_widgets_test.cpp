// Widgets the level UI places on its panels: the rewarded-ad button face following the
// availability status, alpha groups keeping each graphic's own transparency, and pop-up messages
// in a ring of slots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/monetization/rw_manager.h"
#include "framework/ui/alpha_group.h"
#include "framework/ui/message_sender.h"
#include "framework/ui/spinner_btn.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using QarvVantle::Monetization::RWManager;
using QarvVantle::Monetization::RWStatus;
using QarvVantle::Monetization::RWStatusHandler;
using ui_test::UiTest;

// Creates the object in the parent's own world and hangs it under the parent. The pointer is
// returned so that calls can be nested or chained with AddComponent.
engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
  engine::GameObject* go = parent.world().CreateObject(name, nullptr, true);
  go->transform().SetParent(&parent.transform(), false);
  return go;
}

TEST_F(UiTest, TheAdButtonShowsTheSpinnerUntilAVideoIsAvailable) {
  engine::GameObject* placements = eng->world().CreateObject("RWManager");
  RWStatusHandler* status = placements->AddComponent<RWStatusHandler>();
  placements->AddComponent<RWManager>();
  engine::GameObject* button = eng->world().CreateObject("AdButton", nullptr, true);
  engine::GameObject* ads = Child(*button, "AdsIcon");
  engine::GameObject* spinner = Child(*button, "Spinner");
  // The button is off while its face is added and the icons are assigned, so both icons are in
  // place when it is switched on.
  button->SetActive(false);
  auto* face = button->AddComponent<SpinnerBtn>();
  face->adsIcon = ads;
  face->spinnerIcon = spinner;
  button->SetActive(true);

  EXPECT_FALSE(face->IsAdAvailable());
  EXPECT_FALSE(ads->ActiveSelf());
  EXPECT_TRUE(spinner->ActiveSelf());
  // Halfway through its 3 s turn (eased, so three quarters round) and again one loop later: it
  // turns about its vertical axis only, without end.
  for (int frames : {90, 180}) {
    // The frames add up: 90 is 1.5 s, half of the first turn, and 180 more makes 4.5 s, half of
    // the second. Both checks therefore expect the same angle.
    Steps(frames);
    const engine::Vec3 forward = spinner->transform().LocalRotation() * engine::Vec3::Forward();
    const engine::Vec3 up = spinner->transform().LocalRotation() * engine::Vec3::Up();
    // Three quarters of a turn is 270 degrees, which lays forward along the x axis. The absolute
    // value leaves the direction of the turn open, while an uneased half turn would give 0 and
    // fail.
    EXPECT_NEAR(std::abs(forward.x), 1.0f, 0.01f);
    EXPECT_NEAR(up.y, 1.0f, 1e-3f);
  }

  // No frame runs before the checks, so the face has to react within the status change itself.
  status->SetRwStatus(RWStatus::Available);
  EXPECT_TRUE(face->IsAdAvailable());
  EXPECT_TRUE(ads->ActiveSelf());
  EXPECT_FALSE(spinner->ActiveSelf());
  EXPECT_FALSE(engine::Tweens::IsTweening(spinner->transform())) << "the spin stops";

  // Only Available counts as ready: while a video is being watched the spinner comes back and its
  // tween starts anew.
  status->SetRwStatus(RWStatus::Watching);
  EXPECT_FALSE(face->IsAdAvailable());
  EXPECT_TRUE(spinner->ActiveSelf());
  EXPECT_TRUE(engine::Tweens::IsTweening(spinner->transform()));

  // Disabled, it hides both icons and no longer follows the status.
  button->SetActive(false);
  EXPECT_FALSE(ads->ActiveSelf());
  EXPECT_FALSE(spinner->ActiveSelf());
  EXPECT_FALSE(engine::Tweens::IsTweening(spinner->transform()));
  status->SetRwStatus(RWStatus::Available);
  EXPECT_FALSE(ads->ActiveSelf());
  // A count of zero shows that disabling removed the listener, not merely that the icons ignored
  // the call.
  EXPECT_EQ(status->OnRwStatusChange.Count(), 0u);
  // The status became Available while the button was off, so enabling has to read it afresh and
  // not wait for the next change.
  button->SetActive(true);
  EXPECT_TRUE(ads->ActiveSelf()) << "enabled again, it shows the current status";
}

TEST_F(UiTest, AnAlphaGroupScalesEachGraphicsOwnAlpha) {
  engine::GameObject* root = eng->world().CreateObject("Group", nullptr, true);
  auto* own = root->AddComponent<engine::Image>();
  auto* opaque = Child(*root, "Opaque")->AddComponent<engine::Image>();
  auto* half = Child(*root, "Half")->AddComponent<engine::Text>();
  engine::GameObject* hidden = Child(*root, "Hidden");
  auto* inactive = hidden->AddComponent<engine::Image>();
  hidden->SetActive(false);
  auto* left = Child(*root, "Left")->AddComponent<engine::Image>();
  // These alphas are set before the group is added, so they are the bases it scales: at 0.5 the
  // text goes from 0.5 to 0.25 and the hidden image from 0.8 to 0.4.
  half->SetColor({1, 0, 0, 0.5f});
  inactive->SetColor({0, 0, 1, 0.8f});
  auto* group = root->AddComponent<AlphaGroup>();
  group->excludeList = {engine::Ref<engine::Graphic>(left)};

  group->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(opaque->GetColor().a, 0.5f);
  EXPECT_FLOAT_EQ(half->GetColor().a, 0.25f);
  EXPECT_EQ(half->GetColor().r, 1.0f) << "only alpha changes";
  EXPECT_FLOAT_EQ(inactive->GetColor().a, 0.4f) << "inactive graphics belong to the group";
  EXPECT_FLOAT_EQ(own->GetColor().a, 1.0f) << "without includeSelf the object's own graphic is left alone";
  EXPECT_FLOAT_EQ(left->GetColor().a, 1.0f) << "excluded";
  // The factor applies to the base and not to the current alpha. Scaling the current 0.25 by 1
  // would leave it at 0.25.
  group->SetAlpha(1);
  EXPECT_FLOAT_EQ(half->GetColor().a, 0.5f) << "back to its base, not to 1";

  // A removed graphic keeps the alpha it last had, so the following 0 reaches the opaque image but
  // not the text.
  group->Remove(half);
  group->SetAlpha(0);
  EXPECT_FLOAT_EQ(half->GetColor().a, 0.5f);
  EXPECT_FLOAT_EQ(opaque->GetColor().a, 0.0f);
  // Adding a graphic explicitly brings it in although it is on the exclude list. Its own alpha of
  // 1 then becomes 0.5.
  group->Add(left);
  group->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(left->GetColor().a, 0.5f);
}

TEST_F(UiTest, MessagesRiseInTheirOwnSlotsAndAThirdReusesTheFirst) {
  engine::GameObject* root = eng->world().CreateObject("Messages", nullptr, true);
  // The sender stays off until its durations and slots are set, so it is first enabled with a
  // complete ring.
  root->SetActive(false);
  auto* sender = root->AddComponent<MessageSender>();
  sender->scaleUpDuration = 0.5f;
  sender->alphaDuration = 0.5f;
  for (const char* name : {"Slot0", "Slot1"}) {
    engine::GameObject* slot = Child(*root, name);
    Child(*slot, "Label")->AddComponent<engine::Text>();
    slot->AddComponent<AlphaGroup>();
    slot->SetActive(false);
    sender->messageHolders.emplace_back(slot->rectTransform());
  }
  root->SetActive(true);
  auto slot = [&](int i) -> engine::RectTransform& { return *sender->messageHolders[static_cast<size_t>(i)]; };
  auto text = [&](int i) { return slot(i).gameObject().GetComponentInChildren<engine::Text>(true)->GetText(); };

  sender->SpawnMessage("first");
  Steps(3);
  sender->SpawnMessage("second");
  EXPECT_TRUE(slot(0).gameObject().ActiveSelf());
  EXPECT_TRUE(slot(1).gameObject().ActiveSelf());
  EXPECT_EQ(text(0), "first");
  EXPECT_EQ(text(1), "second");
  Steps(15);
  // Slot 0 has now run 18 frames, 0.3 s of its 0.5 s scale-up, so it is visibly grown but still
  // under way when the third message takes it over.
  EXPECT_GT(slot(0).LocalScale().x, 0.4f);
  EXPECT_GT(slot(0).AnchoredPosition().y, 0.0f) << "rising";

  sender->SpawnMessage("third");
  EXPECT_EQ(text(0), "third");
  EXPECT_EQ(slot(0).LocalScale().x, 0.0f) << "the slot's animation starts again from scale 0";
  EXPECT_EQ(slot(0).AnchoredPosition().y, 0.0f);
  // Three messages in two slots leave the cursor at 3 mod 2 = 1, so a fourth would go to the
  // second slot.
  EXPECT_EQ(sender->cursor, 1);

  // Rise 0.5 s, wait 1 s, fade 0.5 s: then the slot is switched off.
  Steps(60 * 2 + 10);
  // The 130 frames are about 2.17 s, just over the 2 s a message lasts. The third message, the
  // latest to start, is over by then too.
  EXPECT_FALSE(slot(0).gameObject().ActiveSelf());
  EXPECT_FALSE(slot(1).gameObject().ActiveSelf());
}

}  // namespace
