// The settings panel of the level UI, clicked through the input source: its open button gives it
// the focus (only the settings canvas shows) and shows the layout; the close button brings back
// the canvases the level started with. Its two switches flip, move their knob and overlay, and
// report false then true.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_layout.h"
#include "framework/ui/settings_ui.h"
#include "shell/ui/ui_manager.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using Qarv::Vantle::UI::UIManager;
using ui_test::UiTest;

class SettingsPanelTest : public UiTest {
 public:
  struct Shown {
    bool inGame, currency, settingsCanvas, layout;
    bool operator==(const Shown&) const = default;
  };

 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::InputSystem::Install(*eng);
    ui = BuildLevelUi();
    ASSERT_NE(ui, nullptr);
    settings = ui->SettingsUI();
    ASSERT_NE(settings, nullptr) << "the level UI carries the real settings panel";
    Steps(1);
  }
  Shown Read() const {
    return {ui->InGameUI()->IsCanvasEnable(), ui->CurrencyUI()->IsCanvasEnable(), settings->IsCanvasEnable(),
            settings->settingsLayout && settings->settingsLayout->ActiveInHierarchy()};
  }

  UIManager* ui = nullptr;
  SettingsUI* settings = nullptr;
};

std::ostream& operator<<(std::ostream& os, const SettingsPanelTest::Shown& s) {
  return os << "{inGame " << s.inGame << ", currency " << s.currency << ", settings " << s.settingsCanvas << ", layout " << s.layout << "}";
}

TEST_F(SettingsPanelTest, OpenShowsOnlyTheSettingsAndCloseRestoresTheLevel) {
  const Shown startUp{true, true, true, false};
  ASSERT_EQ(Read(), startUp);
  int displayed = 0, concealed = 0;
  settings->OnSettingsLayoutDisplay.Add([&] { ++displayed; });
  settings->OnSettingsLayoutConceal.Add([&] { ++concealed; });

  Tap(settings->settingsButton->transform());
  EXPECT_EQ(Read(), (Shown{false, false, true, true}));
  EXPECT_TRUE(ui->IsFocusingPanel());
  EXPECT_EQ(displayed, 1);

  // The layout's backdrop takes taps meant for the level below: nothing else reacts.
  Tap(settings->closeButton->transform());
  EXPECT_EQ(Read(), startUp);
  EXPECT_FALSE(ui->IsFocusingPanel());
  EXPECT_EQ(concealed, 1);

  // Open and close again: the same states, not a drift.
  Tap(settings->settingsButton->transform());
  Tap(settings->closeButton->transform());
  EXPECT_EQ(Read(), startUp);
  EXPECT_EQ(displayed, 2);
  EXPECT_EQ(concealed, 2);
}

TEST_F(SettingsPanelTest, EachSwitchFlipsItsKnobAndOverlayAndReportsItsState) {
  Tap(settings->settingsButton->transform());
  for (SwitchButton* sw : {settings->vibrationSwitch.Get(), settings->soundSwitch.Get()}) {
    ASSERT_NE(sw, nullptr);
    SCOPED_TRACE(sw->gameObject().Name());
    std::vector<bool> reported;
    EXPECT_TRUE(sw->IsOn()) << "switches start on";
    EXPECT_TRUE(sw->greenOverlay->ActiveSelf());
    sw->AddListener([&](bool on) { reported.push_back(on); });  // replaces the panel's handler

    Tap(sw->transform());
    EXPECT_FALSE(sw->IsOn());
    EXPECT_FALSE(sw->greenOverlay->ActiveSelf());
    EXPECT_EQ(sw->toggleCircle->Position(), sw->circleOffPos->Position());

    Tap(sw->transform());
    EXPECT_TRUE(sw->IsOn());
    EXPECT_TRUE(sw->greenOverlay->ActiveSelf());
    EXPECT_EQ(sw->toggleCircle->Position(), sw->circleOnPos->Position());
    // Our listener replaced the panel's without binding the click a second time.
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
  }
}

}  // namespace
