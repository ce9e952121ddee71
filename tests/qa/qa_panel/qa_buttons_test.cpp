// The QA panel's buttons on the authored panel over the level UI, pressed and held through the
// input source on the virtual clock.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "qa/qa_panel/qa_buttons.h"
#include "tests/qa/qa_panel/qa_panel_fixture.h"

namespace {

using qa_test::QaPanelTest;

class QaButtonsTest : public QaPanelTest {
 protected:
  void SetUp() override {
    QaPanelTest::SetUp();
    // The level's own UI holds the money display that the gifts go to.
    ASSERT_NE(Place("LevelUI"), nullptr);
    panel = PlacePanel();
    ASSERT_NE(panel, nullptr);
    QA::QAButtons::InitQAButtons();
    ASSERT_NE(panel->QAMoneyButton(), nullptr);
    ASSERT_NE(panel->QATimeScaleButton(), nullptr);
    Steps(1);
    money = CentreOf(*panel->QAMoneyButton());
  }
  /// Holds the money button for `seconds`, then releases it; returns the game time of the press.
  double Hold(double seconds) {
    PressAt(money);
    Steps(1);
    const double pressed = engine::Time::GameTime();
    StepSeconds(seconds - 1.0 / 60.0);
    ReleaseAt(money);
    Steps(1);
    return pressed;
  }
  std::vector<float> Amounts() const {
    std::vector<float> out;
    for (const Gift& g : gifts) out.push_back(g.amount);
    return out;
  }

  QA::QAPanel* panel = nullptr;
  engine::Vec2 money;
};

TEST_F(QaButtonsTest, AShortTapGivesExactlyTenThousand) {
  Tap(panel->QAMoneyButton()->transform());
  StepSeconds(3);
  EXPECT_EQ(Amounts(), std::vector<float>{10000});
}

TEST_F(QaButtonsTest, HoldingGivesAtOnceThenFromTheHoldOnEveryThreeTenths) {
  const double pressed = Hold(1.9);
  StepSeconds(2);
  ASSERT_EQ(Amounts(), (std::vector<float>{10000, 10000, 15848, 25118, 39810}));
  // A wait ends in the first frame at or past its time, so each may run one frame long.
  const double frame = 1.0 / 60.0, slack = frame + 1e-6;
  auto within = [&](double measured, double wanted) { return measured > wanted - 1e-6 && measured < wanted + slack; };
  EXPECT_NEAR(gifts[0].at, pressed, 1e-6) << "the first gift comes with the press";
  EXPECT_TRUE(within(gifts[1].at - pressed, 0.8)) << "the continuous gifts start once the hold is seen: "
                                                  << gifts[1].at - pressed;
  for (size_t i = 2; i < gifts.size(); ++i)
    EXPECT_TRUE(within(gifts[i].at - gifts[i - 1].at, 0.3)) << "gift " << i << ": " << gifts[i].at - gifts[i - 1].at;
}

TEST_F(QaButtonsTest, ReleasingBetweenGiftsStopsThem) {
  struct Case {
    double held;
    size_t gifts;
  };
  // Released just before the hold is seen, between the first two and the next two continuous gifts.
  for (const Case c : {Case{0.7, 1}, Case{1.0, 2}, Case{1.6, 4}}) {
    SCOPED_TRACE(c.held);
    gifts.clear();
    Hold(c.held);
    StepSeconds(2);
    EXPECT_EQ(gifts.size(), c.gifts);
    EXPECT_EQ(panel->QAMoneyButton()->giveMoneyRoutine.IsRunning(), false);
  }
}

TEST_F(QaButtonsTest, ALongHoldSettlesOnTheLastSinglePrecisionPower) {
  // The power grows by 0.05 in single precision: it stays just below each round value, takes an
  // eleventh step past 1.5 and settles just below 1.55.
  const std::vector<float> expected = {10000,  10000,  15848,  25118,   39810,   63095,   99999,  158488,
                                       251187, 398105, 630954, 999995,  1584885, 1584885, 1584885, 1584885};
  Hold(6);
  std::vector<float> amounts = Amounts();
  ASSERT_GT(amounts.size(), expected.size());
  for (size_t i = expected.size(); i < amounts.size(); ++i) EXPECT_EQ(amounts[i], expected.back()) << "gift " << i;
  amounts.resize(expected.size());
  EXPECT_EQ(amounts, expected);
}

TEST_F(QaButtonsTest, ThreeClicksCycleTheTimeScaleAndItsLabel) {
  QA::QATimeScaleButton* button = panel->QATimeScaleButton();
  ASSERT_NE(button->timeScaleText, nullptr);
  EXPECT_EQ(button->timeScaleText->GetText(), "Time Scale x1");
  struct Step {
    const char* label;
    float scale;
  };
  for (const Step s : {Step{"Time Scale x1.5", 1.5f}, Step{"Time Scale x2", 2}, Step{"Time Scale x1", 1}}) {
    Tap(button->transform());
    EXPECT_EQ(button->timeScaleText->GetText(), s.label);
    EXPECT_EQ(engine::Time::TimeScale(), s.scale);
  }
  EXPECT_EQ(button->clickCount, 3);
}

TEST_F(QaButtonsTest, TheHoldCountsScaledTime) {
  // At time scale 2 the hold is seen after 0.4 s and the gifts come every 0.15 s.
  Tap(panel->QATimeScaleButton()->transform());
  Tap(panel->QATimeScaleButton()->transform());
  ASSERT_EQ(engine::Time::TimeScale(), 2.0f);
  Hold(0.75);
  EXPECT_EQ(Amounts(), (std::vector<float>{10000, 10000, 15848, 25118}));
}

}  // namespace
