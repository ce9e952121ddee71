// The progress bar: flying icons, fills to the cleared fraction, the knob on the fill's edge, the
// reversed bar, an empty level, and a level without icons.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "framework/utilities/object_pooler.h"
#include "game/input/input_controller.h"
#include "game/managers/level_controller.h"
#include "shell/ui/fill_bar.h"
#include "shell/ui/ui_manager.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using engine::Vec3;
using Qarv::Vantle::UI::UIManager;
using Qarv::Vantle::UI::InGame::FillBar;
using Qarv::Vantle::Utilities::ObjectPooler;
using ui_test::UiTest;

class FillBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The real managers the bar ends the level through; their first frame runs before each test
    // sets the bar up (the controller sets it to its own pieces, none here).
    Make<InputSystem::Scripts::Manager::Input::InputController>("Input");
    Make<Main::Scripts::Managers::Level::LevelController>("LevelController");
    systems = engine::Instantiate(*engine::Resources::Load<engine::Template>("LevelSystems"));
    ui = BuildLevelUi();
    ASSERT_NE(ui, nullptr);
    bar = ui->InGameUI()->FillBar();
    ASSERT_NE(bar, nullptr);
    bar->OnComplete.Add([this] { ++completions; });
    Steps(1);
  }
  /// Runs frames for `seconds` of game time.
  void Run(float seconds) { Steps(static_cast<int>(std::lround(seconds * 60))); }
  float Fill() const { return bar->fillImage->FillAmount(); }
  float KnobX() const { return bar->fillBtnRectTransform->AnchoredPosition().x; }
  /// The pooled piece icons in the air (switched on), in pool order.
  static std::vector<engine::GameObject*> FlyingIcons() {
    std::vector<engine::GameObject*> flying;
    for (auto& copy : ObjectPooler::Instance()->PoolDictionary["PlayableObject"])
      if (copy->ActiveSelf()) flying.push_back(copy.Get());
    return flying;
  }

  engine::GameObject* systems = nullptr;
  UIManager* ui = nullptr;
  FillBar* bar = nullptr;
  int completions = 0;
  const Vec3 piece{1, 0, 2};
};

TEST_F(FillBarTest, TheBarStartsEmptyInItsCornerColours) {
  EXPECT_FLOAT_EQ(Fill(), 0);
  engine::Material* m = bar->fillImage->GetMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->IsInstance()) << "the bar colours its own copy of the material";
  EXPECT_EQ(m->GetColor(FillBar::TopLeftColor()), bar->startColor);
  EXPECT_EQ(m->GetColor(FillBar::BottomLeftColor()), bar->startColor);
  EXPECT_EQ(m->GetColor(FillBar::TopRightColor()), bar->endColor);
  EXPECT_EQ(m->GetColor(FillBar::BottomRightColor()), bar->endColor);
}

TEST_F(FillBarTest, FourPiecesFillTheBarInQuartersAndWinOnce) {
  bar->SetupFillBar(4, false);
  bar->SetFillBar(piece, 1, 0.3f);

  // The icon sets off from the piece's screen point, under the bar.
  const auto flying = FlyingIcons();
  ASSERT_FALSE(flying.empty());
  engine::GameObject* icon = flying.back();
  EXPECT_EQ(icon->transform().Parent(), &bar->transform());
  const Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(piece);
  EXPECT_NEAR(icon->transform().Position().x, screen.x, 0.5);
  EXPECT_NEAR(icon->transform().Position().y, screen.y, 0.5);

  Run(0.9f);
  EXPECT_FLOAT_EQ(Fill(), 0) << "nothing fills while the icon flies";
  EXPECT_TRUE(icon->ActiveSelf());
  Run(0.5f);  // landed at 1 s, filled by 1.3 s
  EXPECT_NEAR(Fill(), 0.25f, 1e-4);
  EXPECT_NEAR(KnobX(), -175, 1e-2);
  EXPECT_FLOAT_EQ(bar->currentAmount, 1);
  EXPECT_FALSE(icon->ActiveSelf()) << "a landed icon is hidden";
  EXPECT_EQ(bar->particleImage->BurstsPlayed(), 1);
  EXPECT_EQ(completions, 0);

  // Three more pieces in quick succession: each landing replaces the previous fill.
  bar->SetFillBar(piece, 2, 0.3f);
  Run(0.1f);
  bar->SetFillBar(piece, 3, 0.3f);
  Run(0.1f);
  bar->SetFillBar(piece, 4, 0.3f);
  Run(1.1f);  // the last one lands at 1.0 s after it left
  EXPECT_EQ(completions, 0) << "not before the last fill completes";
  EXPECT_LT(Fill(), 1);
  Run(0.3f);
  EXPECT_FLOAT_EQ(Fill(), 1);
  EXPECT_NEAR(KnobX(), 200, 1e-2);
  EXPECT_EQ(completions, 1);
  Run(1);
  EXPECT_EQ(completions, 1) << "the level is won once";
  EXPECT_TRUE(LinesWith("no LevelController").empty()) << "the win went to the level controller";
  EXPECT_EQ(bar->particleImage->BurstsPlayed(), 4);
}

TEST_F(FillBarTest, AReversedBarStartsFullAndEmptiesAsValuesGrow) {
  bar->SetupFillBar(5, true);
  EXPECT_FLOAT_EQ(Fill(), 1);
  struct Case {
    float value;
    float fill;
    float knobX;
    int completions;
  };
  for (const Case& c : {Case{1, 0.8f, 100, 0}, Case{2.5f, 0.5f, -50, 0}, Case{5, 0, -300, 1}, Case{7, 0, -300, 2}}) {
    bar->UpdateFillBar(c.value, 0.3f);
    Run(0.4f);
    EXPECT_NEAR(Fill(), c.fill, 1e-4) << "value " << c.value;
    EXPECT_NEAR(KnobX(), c.knobX, 1e-2) << "value " << c.value;
    EXPECT_EQ(completions, c.completions) << "value " << c.value;
  }
}

TEST_F(FillBarTest, ChangeFillBarAddsToTheValueReached) {
  bar->SetupFillBar(4, false);
  bar->ChangeFillBar(1, 0.1f);
  bar->ChangeFillBar(2, 0.1f);
  Run(0.2f);
  EXPECT_FLOAT_EQ(bar->currentAmount, 3);
  EXPECT_NEAR(Fill(), 0.75f, 1e-4);
}

TEST_F(FillBarTest, ALevelWithoutPiecesNeverFills) {
  bar->SetupFillBar(0, false);
  bar->UpdateFillBar(1, 0.3f);
  bar->SetFillBar(piece, 1, 0.3f);
  Run(2);
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_EQ(completions, 0);
}

TEST_F(FillBarTest, WithoutIconsTheBarStillFillsWhenTheIconWouldHaveLanded) {
  engine::Destroy(systems->transform().Find("ObjectPooler")->gameObject());
  eng->Step();
  logs.clear();
  bar->SetupFillBar(2, false);
  bar->SetFillBar(piece, 1, 0.3f);
  EXPECT_EQ(LinesWith("no ObjectPooler").size(), 1u);
  Run(0.9f);
  EXPECT_FLOAT_EQ(Fill(), 0);
  Run(0.5f);
  EXPECT_NEAR(Fill(), 0.5f, 1e-4);
  bar->SetFillBar(piece, 2, 0.3f);
  Run(1.4f);
  EXPECT_EQ(completions, 1) << "the level can still be won";
}

// Flight records are reused: more icons in the air than the bar keeps room for, icons leaving
// while others land, and an icon destroyed on its way must each land (or not) as their own.
TEST_F(FillBarTest, ManyIconsInFlightEachLandWithTheirOwnValue) {
  constexpr int kPieces = 20;  // more than the records made up front, and than the pool's icons
  bar->SetupFillBar(kPieces, false);
  for (int i = 1; i <= kPieces; ++i) {
    bar->SetFillBar(piece, static_cast<float>(i), 0.05f);
    Steps(1);  // one leaves every frame: the first ones land while the last still fly
  }
  EXPECT_GT(bar->FlightsInUse(), 12);
  float last = bar->currentAmount;
  int landings = 0;
  for (int frame = 0; frame < 120; ++frame) {
    Steps(1);
    if (bar->currentAmount != last) {
      EXPECT_GT(bar->currentAmount, last) << "icons land in the order they left";
      last = bar->currentAmount;
      ++landings;
    }
  }
  EXPECT_EQ(landings, kPieces) << "every icon landed once, with its own value";
  EXPECT_FLOAT_EQ(bar->currentAmount, kPieces);
  EXPECT_FLOAT_EQ(Fill(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(bar->FlightsInUse(), 0);
  EXPECT_EQ(bar->particleImage->BurstsPlayed(), kPieces);
}

TEST_F(FillBarTest, AnIconDestroyedOnItsWayFreesItsRecordAndTheOthersStillLand) {
  bar->SetupFillBar(3, false);
  bar->SetFillBar(piece, 1, 0.1f);
  const auto flying = FlyingIcons();
  ASSERT_FALSE(flying.empty());
  engine::GameObject* doomed = flying.back();
  Run(0.5f);
  engine::Destroy(*doomed);
  Steps(1);
  EXPECT_EQ(bar->FlightsInUse(), 0) << "the destroyed icon's flight ended";
  Run(1);
  EXPECT_FLOAT_EQ(bar->currentAmount, 0) << "an icon that never arrived fills nothing";
  bar->SetFillBar(piece, 2, 0.1f);
  bar->SetFillBar(piece, 3, 0.1f);
  Run(1.3f);
  EXPECT_FLOAT_EQ(bar->currentAmount, 3);
  EXPECT_EQ(completions, 1);
}

// The flight and fill callbacks name the bar: once it is destroyed they must never run.
TEST_F(FillBarTest, DestroyingTheBarMidFlightEndsItsFlightsAndFill) {
  bar->SetupFillBar(4, false);
  bar->UpdateFillBar(1, 2);  // a long fill under way
  bar->SetFillBar(piece, 2, 0.3f);
  bar->SetFillBar(piece, 4, 0.3f);
  Run(0.5f);
  engine::Image* image = bar->fillImage.Get();
  engine::RectTransform* knob = bar->fillBtnRectTransform.Get();
  const auto flying = FlyingIcons();
  ASSERT_EQ(flying.size(), 2u);
  engine::Destroy(*bar);
  Steps(1);
  const float fill = image->FillAmount(), knobX = knob->AnchoredPosition().x;
  Run(2);  // the icons would land and the bar fill through the destroyed bar
  EXPECT_FLOAT_EQ(image->FillAmount(), fill);
  EXPECT_FLOAT_EQ(knob->AnchoredPosition().x, knobX);
  for (engine::GameObject* icon : flying) EXPECT_FALSE(icon->ActiveSelf()) << "icons in the air are put away";
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(LinesWith("exception").empty());
}

// The same with the bar's whole object, the icons under it going in the same sweep.
TEST_F(FillBarTest, DestroyingTheBarsObjectMidFlightTakesItsIconsWithIt) {
  bar->SetupFillBar(4, false);
  bar->UpdateFillBar(1, 2);
  bar->SetFillBar(piece, 2, 0.3f);
  bar->SetFillBar(piece, 3, 0.3f);
  Run(0.5f);
  engine::Destroy(bar->gameObject());
  Run(2);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(LinesWith("exception").empty());
}

}  // namespace
