// The UI manager: panel focus and its undoing, the level's end (once per scene), and a broken
// in-game panel.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "partners/olvanta/olvanta.h"
#include "game/input/input_controller.h"
#include "game/managers/level_controller.h"
#include "shell/ui/ui_manager.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using OlvantaSDK::Olvanta;
using Qarv::Vantle::UI::UIManager;
using Qarv::Vantle::UI::InGame::InGameUI;
using CurrencyUI = Qarv::Vantle::UI::Currency::CurrencyUI;
using ui_test::UiTest;

// Holds the enabled state of the three panel canvases, so a whole screen state is compared at
// once. The stream operator below lets a failed comparison print all three.
struct Canvases {
  bool inGame, currency, settings;
  bool operator==(const Canvases&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Canvases& c) {
  return os << "{inGame " << c.inGame << ", currency " << c.currency << ", settings " << c.settings << "}";
}
Canvases Read(const UIManager& m) {
  return {m.InGameUI()->IsCanvasEnable(), m.CurrencyUI()->IsCanvasEnable(), m.SettingsUI()->IsCanvasEnable()};
}

TEST_F(UiTest, FocusShowsOnlyThatPanelAndUnfocusRestoresTheStartUpCanvases) {
  // The money canvas starts switched off, so that restoring has something to get right.
  UIManager* ui = BuildLevelUi([](engine::Json& root) {
    // The edit works on the JSON before the template is made, so the manager sees this canvas as
    // off from the beginning. A restore that merely switched everything on would fail.
    for (auto& c : (*Find(root, "CurrencyUI"))["components"])
      if (c["type"] == "Canvas") c["enabled"] = false;
  });
  ASSERT_NE(ui, nullptr);
  const Canvases startUp{true, false, true};
  ASSERT_EQ(Read(*ui), startUp);
  std::vector<std::string> events;
  // Both listeners write to one list, so the test checks the order of the events as well as their
  // types. An unfocus carries an optional type, empty when no panel had the focus.
  ui->OnPanelFocus.Add([&](std::type_index t) { events.push_back(std::string("focus ") + t.name()); });
  ui->OnPanelUnfocus.Add([&](std::optional<std::type_index> t) {
    events.push_back(std::string("unfocus ") + (t ? t->name() : "(none)"));
  });

  struct Case {
    std::type_index type;
    Canvases focused;
  };
  const Case cases[] = {
      {typeid(SettingsUI), {false, false, true}},
      {typeid(CurrencyUI), {false, true, false}},
      {typeid(InGameUI), {true, false, false}},
      {typeid(UIPanel), {false, false, false}},  // exact types only: no panel is a plain UIPanel
  };
  for (const Case& c : cases) {
    // Each case starts and ends at the start-up state, so the list must hold exactly one focus and
    // one unfocus, both naming the same type.
    events.clear();
    ui->FocusPanel(c.type);
    EXPECT_EQ(Read(*ui), c.focused) << c.type.name();
    EXPECT_TRUE(ui->IsFocusingPanel());
    ui->UnfocusPanel();
    EXPECT_EQ(Read(*ui), startUp) << "after unfocusing " << c.type.name();
    EXPECT_FALSE(ui->IsFocusingPanel());
    EXPECT_EQ(events, (std::vector<std::string>{std::string("focus ") + c.type.name(), std::string("unfocus ") + c.type.name()}));
  }

  // Focusing twice in a row, then one unfocus, still lands on the start-up state.
  ui->FocusPanel<SettingsUI>();
  // Only the settings canvas is on when this second focus arrives. If the manager recorded the
  // canvases at each focus, the unfocus would return to that state and not to the start-up one.
  ui->FocusPanel<CurrencyUI>();
  ui->UnfocusPanel();
  EXPECT_EQ(Read(*ui), startUp);

  // Without a focus, unfocusing still puts the start-up canvases back and says so, with no type.
  ui->InGameUI()->SetCanvasEnable(false);
  // Both canvases are now the opposite of their start-up state, so the unfocus has to switch one
  // on and the other off.
  ui->CurrencyUI()->SetCanvasEnable(true);
  events.clear();
  ui->UnfocusPanel();
  EXPECT_EQ(Read(*ui), startUp);
  EXPECT_EQ(events, (std::vector<std::string>{"unfocus (none)"}));
}

// Ends levels with an input controller and a level controller present in the world.
class LevelEndTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Make<InputSystem::Scripts::Manager::Input::InputController>("Input");
    Make<Main::Scripts::Managers::Level::LevelController>("LevelController");
  }
  // Adds the comparison as 0 or 1, which counts the sent events of one kind.
  int Sent(Olvanta::Kind kind) const {
    int n = 0;
    for (const auto& s : Olvanta::SentEvents()) n += s.kind == kind;
    return n;
  }
};

TEST_F(LevelEndTest, OnlyTheFirstEndOfALevelCounts) {
  struct Case {
    const char* name;
    std::vector<bool> calls;  // true: SuccessGame, false: FailGame
    int completed, failed;
    bool successShown, failShown;
  };
  const Case cases[] = {
      {"success then fail", {true, false}, 1, 0, true, false},
      {"fail then success", {false, true}, 0, 1, false, true},
      {"success twice", {true, true}, 1, 0, true, false},
  };
  for (const Case& c : cases) {
    // The sent events are shared by all cases, so they are emptied before each one to keep the
    // counts exact.
    Olvanta::ClearSent();
    UIManager* ui = BuildLevelUi();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->InGameUI()->successPanel->ActiveSelf()) << c.name << ": the overlays start hidden";
    EXPECT_FALSE(ui->InGameUI()->failPanel->ActiveSelf()) << c.name;
    // Both calls go to the same manager, and the second must change neither the events nor the
    // overlays. With fail then success, the result stays at one failure and the fail overlay.
    for (bool success : c.calls) success ? ui->SuccessGame() : ui->FailGame();
    EXPECT_EQ(Sent(Olvanta::Kind::LevelCompleted), c.completed) << c.name;
    EXPECT_EQ(Sent(Olvanta::Kind::LevelFailed), c.failed) << c.name;
    EXPECT_EQ(ui->InGameUI()->successPanel->ActiveSelf(), c.successShown) << c.name;
    EXPECT_EQ(ui->InGameUI()->failPanel->ActiveSelf(), c.failShown) << c.name;
    EXPECT_TRUE(ui->isContinueOrFailed) << c.name;
    // Each case needs a new manager because isContinueOrFailed stays set once a level has ended.
    engine::Destroy(ui->gameObject());
    eng->Step();
  }
}

TEST_F(UiTest, AMissingChildIsReportedClearlyAndTheRestGoesOn) {
  for (const char* child : {"LevelBar", "FullscreenTapToStart", "FullscreenFail", "FullscreenSuccess"}) {
    logs.clear();
    Olvanta::ClearSent();
    UIManager* ui = BuildLevelUi([&](engine::Json& root) {
      // A reference into the JSON is taken, so erasing here changes the template that is about to
      // be built.
      auto& kids = (*Find(root, "InGameUI"))["children"];
      for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i]["name"] == child) kids.erase(i);
    });
    ASSERT_NE(ui, nullptr) << child;
    std::vector<Line> errors;
    // The log may hold other lines, so only exceptions are collected. Exactly one is expected for
    // each missing child.
    for (const auto& l : logs)
      if (l.type == engine::LogType::Exception) errors.push_back(l);
    ASSERT_EQ(errors.size(), 1u) << child;
    EXPECT_NE(errors[0].text.find(std::string("child \"") + child + "\""), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find("InGameUI"), std::string::npos) << errors[0].text;
    // This holds whichever child is missing, so a panel that fails to initialise does not keep a
    // partly wired continue button.
    EXPECT_EQ(ui->InGameUI()->tapToContinueBtn.Get(), nullptr) << child << ": nothing is wired";
    EXPECT_EQ(ui->SettingsUI()->UIManager.Get(), ui) << child << ": the other panels still initialise";
    // The broken panel's canvas is still among the recorded defaults, so all three have a state to
    // return to.
    EXPECT_EQ(ui->_defaultCanvasValues.size(), 3u) << child;
    // Two frames are enough to start a level, and the third would reveal a repeated start. This
    // also covers the case without the tap-to-start child.
    Steps(3);
    EXPECT_EQ(Olvanta::SentEvents().size(), 1u) << child << ": the level still starts";
    engine::Destroy(ui->gameObject());
    eng->Step();
  }
}

}  // namespace
