// The creative long press in a real level scene: pointer events through the input source and the
// UI event system, time through the engine's virtual clock (60 frames per second).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/board/register.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_layout.h"
#include "qa/creative/creative_panel.h"
#include "qa/creative/creative_toggle.h"
#include "qa/creative/install.h"
#include "shell/game_manager.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using Qarv::Vantle::CreativeBuild::CreativePanel;
using Qarv::Vantle::DebugSystems::CreativeToggle;
using Qarv::Vantle::SceneManagement::GameManager;

// Loads the level scene, finds its creative toggle and plays pointer presses on the level label
// while frames advance the hold time. A press adds up scaled frame time in the toggle, and past
// three seconds LevelSelect is loaded, which the fixture counts through the scene-loaded event.
// Presses and releases take effect in the next frame, so tests step before they look. The label
// belongs to the level UI, so its position can be asked for only while that scene is loaded.
class CreativeToggleTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    game::board::Install(*eng);
    Qarv::Vantle::CreativeBuild::Install(*eng);
    Make<GameManager>("GameManager");
    // The callback holds this fixture's pointer, so the key is kept and the subscription removed
    // in TearDown. Filtering by name keeps the load of GameScene1 below out of the count.
    loadedKey_ = engine::SceneManager::SceneLoaded().Add([this](const std::string& name) {
      if (name == "LevelSelect") ++levelSelectLoads;
    });
    std::string error;
    ASSERT_TRUE(eng->Scenes().LoadNow("GameScene1", engine::LoadSceneMode::Single, &error)) << error;
    const auto toggles = engine::FindObjectsOfType<CreativeToggle>(true);
    // A fatal failure in SetUp makes the test framework skip the test body, so tests can use the
    // toggle without a null check.
    ASSERT_EQ(toggles.size(), 1u) << "the level scene carries one creative toggle";
    toggle = toggles[0];
    Steps(2);  // the toggle's first frame wires its trigger
  }
  void TearDown() override {
    engine::SceneManager::SceneLoaded().Remove(loadedKey_);
    UiTest::TearDown();
  }

  // The middle of the level number label: where testers press.
  engine::Vec2 ToggleCentre() const {
    auto* ui = Qarv::Vantle::UI::UIManager::Instance();
    return engine::ui::GetWorldRect(*ui->InGameUI()->levelText->gameObject().rectTransform()).center();
  }
  void Press() {
    const engine::Vec2 at = ToggleCentre();
    engine::InputSystem::Current()->Programmatic().PushPointerDown(at.x, at.y);
  }
  void Release() {
    const engine::Vec2 at = ToggleCentre();
    engine::InputSystem::Current()->Programmatic().PushPointerUp(at.x, at.y);
  }
  int Logged(const std::string& text) const {
    int n = 0;
    // Adds 1 for an exact match, so a longer line that merely contains the text is not counted.
    for (const auto& l : logs) n += l.text == text;
    return n;
  }

  CreativeToggle* toggle = nullptr;
  int levelSelectLoads = 0;

 private:
  engine::SubscriberKey loadedKey_;
};

TEST_F(CreativeToggleTest, APressOnTheLevelLabelReachesTheToggleAndLogsDownAndUp) {
  Press();
  eng->Step();
  // Proves that the label's centre hits the toggle's own object and that nothing else in the UI
  // takes the press.
  EXPECT_EQ(engine::EventSystem::Current()->PressedObject(), &toggle->gameObject());
  EXPECT_TRUE(toggle->isDown);
  EXPECT_EQ(Logged("Down"), 1);
  Release();
  eng->Step();
  EXPECT_FALSE(toggle->isDown);
  EXPECT_EQ(Logged("Up"), 1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GameScene1");
}

TEST_F(CreativeToggleTest, HeldForLessThanThreeSecondsAndReleasedDoesNothing) {
  Press();
  Steps(174);  // 2.9 s
  EXPECT_NEAR(toggle->elapsedTime, 2.9f, 1e-3f);
  Release();
  Steps(1);
  EXPECT_EQ(toggle->elapsedTime, 0.0f) << "a released press starts again from zero";
  // Two more seconds: if the 2.9 s hold were still running, it would pass 3 s here.
  Steps(120);
  EXPECT_EQ(levelSelectLoads, 0);
  // A second short press counts from zero, not from where the first one stopped.
  Press();
  // Half a second. Added to the first press it would make 3.4 s and open level select.
  Steps(30);
  Release();
  Steps(120);
  EXPECT_EQ(levelSelectLoads, 0);
}

TEST_F(CreativeToggleTest, HeldForThreeSecondsOpensLevelSelectOnceWhileThePressGoesOn) {
  Press();
  // 179 frames are about 2.98 s and 181 are about 3.02 s. Frame 180 is left out because the
  // rounded sum may fall on either side of 3.
  Steps(179);
  EXPECT_EQ(levelSelectLoads, 0);
  Steps(2);  // past 3 s of summed frame times
  Steps(60);
  EXPECT_EQ(levelSelectLoads, 1);
  // Five more seconds would be enough for a second full hold if the toggle started again.
  Steps(300);  // the pointer is still down
  EXPECT_EQ(levelSelectLoads, 1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LevelSelect");
  EXPECT_TRUE(engine::FindObjectsOfType<CreativeToggle>(true).empty()) << "level select has no toggle";
}

TEST_F(CreativeToggleTest, TheHoldIsMeasuredInScaledTime) {
  engine::Time::SetTimeScale(0.5f);
  Press();
  Steps(354);  // 5.9 s of real time is 2.95 s of game time
  Release();
  // Half a second of game time, which would carry 2.95 s past the limit if the release were
  // missed.
  Steps(60);
  EXPECT_EQ(levelSelectLoads, 0);
  Press();
  // 370 frames at half speed are about 3.08 s, so the limit is passed with some ten frames left
  // for the load.
  Steps(370);
  EXPECT_EQ(levelSelectLoads, 1);
}

TEST_F(CreativeToggleTest, WithoutAnEventTriggerTheToggleSaysSoAndStaysIdle) {
  auto* go = eng->world().CreateObject("Bare", nullptr, true);
  auto* bare = go->AddComponent<CreativeToggle>();
  Steps(2);
  bool named = false;
  // Looks for the object's quoted name in an error, so the message must tell which object lacks
  // the trigger.
  for (const auto& l : logs) named |= l.type == engine::LogType::Error && l.text.find("'Bare'") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_FALSE(bare->isDown);
}

TEST_F(CreativeToggleTest, TheCreativePanelOutlivesTheSceneLoadTheToggleStarts) {
  auto* panel = Make<CreativePanel>("CreativePanel");
  engine::Ref<CreativePanel> kept(panel);
  // The raw toggle pointer dangles once its scene is gone. A Ref can still be asked, and is false
  // after the object is destroyed.
  engine::Ref<CreativeToggle> levelToggle(toggle);
  Press();
  // About 4.2 s: the three-second hold and then more than a second for the scene change.
  Steps(250);
  ASSERT_EQ(levelSelectLoads, 1);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(levelToggle) << "the level UI itself goes with its scene";
}

}  // namespace
