// The in-game panel: the level label, the start one frame after the first frame, continue and
// retry guarded against double taps, and the shared level scene as authored.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/player_prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "framework/utilities/object_pooler.h"
#include "framework/utilities/particle_pooler.h"
#include "partners/olvanta/olvanta.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "shell/restart_scene.h"
#include "shell/ui/ui_manager.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using OlvantaSDK::Olvanta;
using Qarv::Vantle::SceneManagement::GameManager;
using Qarv::Vantle::SceneManagement::LevelManager;
using Qarv::Vantle::UI::UIManager;
using Qarv::Vantle::UI::InGame::InGameUI;
using ui_test::UiTest;

// The level number is written before each build because the panels are initialised as the UI is
// created. One, two and three digits are tried, so the label has to show the number unpadded: 12
// gives "LEVEL 12".
TEST_F(UiTest, TheLevelLabelShowsTheCurrentLevel) {
  for (int level : {1, 12, 100}) {
    engine::PlayerPrefs::SetInt("CurrentLevel", level);
    UIManager* ui = BuildLevelUi();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->InGameUI()->levelText->GetText(), "LEVEL " + std::to_string(level));
    // The old UI goes and a frame passes before the next level's UI is built, so each label is
    // read from a fresh panel.
    engine::Destroy(ui->gameObject());
    eng->Step();
  }
}

TEST_F(UiTest, TheLevelStartsByItselfOneFrameAfterTheFirstFrame) {
  // The current and reached levels differ on purpose. With 2 and 3, the level in the sent event
  // shows which of the two was reported.
  engine::PlayerPrefs::SetInt("CurrentLevel", 2);
  engine::PlayerPrefs::SetInt("ReachedLevel", 3);
  UIManager* ui = BuildLevelUi();
  InGameUI* panel = ui->InGameUI();
  std::vector<std::string> order;
  // The flag is read inside the listener, at the moment of the call. The expected plain
  // "OnLevelStart" therefore proves that the panel's event comes before the level counts as
  // playing, and before LevelStart.
  panel->OnLevelStart.Add([&] { order.push_back(LevelManager::IsLevelPlaying ? "OnLevelStart(playing)" : "OnLevelStart"); });
  LevelManager::LevelStart.Add([&] { order.push_back("LevelStart"); });
  EXPECT_FALSE(panel->tapToStartEventTrigger->gameObject().ActiveSelf()) << "the tap-to-start trigger is never shown";

  eng->Step();  // the panel's first frame
  EXPECT_FALSE(panel->isStarted);
  EXPECT_TRUE(Olvanta::SentEvents().empty());
  eng->Step();
  EXPECT_TRUE(panel->isStarted);
  EXPECT_EQ(order, (std::vector<std::string>{"OnLevelStart", "LevelStart"}));
  ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
  EXPECT_EQ(Olvanta::SentEvents()[0].kind, Olvanta::Kind::LevelStarted);
  EXPECT_EQ(Olvanta::SentEvents()[0].level, 3) << "the start reports the reached level";

  // The level is already running here, so this tap must have no effect. The extra frames give a
  // delayed second start time to show up in the event list.
  panel->TapToStart();
  Steps(3);
  EXPECT_EQ(Olvanta::SentEvents().size(), 1u) << "a level starts once";
}

// Adds a game manager and records the name of each scene as it finishes loading, so a test can
// count loads as well as see where they led.
class LoadTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Make<GameManager>("GameManager");
    engine::SceneManager::SceneLoaded().Add([this](const std::string& name) { loaded.push_back(name); });
  }
  std::vector<std::string> loaded;
};

TEST_F(LoadTest, ContinueAndRetryLoadOnceHoweverOftenTapped) {
  struct Case {
    const char* name;
    std::vector<bool> taps;  // true: continue, false: retry
  };
  const Case cases[] = {{"continue twice", {true, true}}, {"retry twice", {false, false}}, {"continue then retry", {true, false}}};
  for (const Case& c : cases) {
    UIManager* ui = BuildLevelUi();
    ASSERT_NE(ui, nullptr) << c.name;
    // Drops loads recorded for the previous case, so only this case's taps are counted.
    loaded.clear();
    // No frame runs between the taps, so the second arrives before the first has had a frame in
    // which to load.
    for (bool next : c.taps) next ? ui->InGameUI()->TapToContinue() : ui->InGameUI()->TapToRetry();
    Steps(10);
    // Continue and retry both lead to the same scene here, so the comparison checks the number of
    // loads and not which button was used.
    EXPECT_EQ(loaded, std::vector<std::string>{"Tutorial1"}) << c.name;
  }
}

TEST_F(LoadTest, ContinueKillsRunningTweensWithoutCompletingThem) {
  UIManager* ui = BuildLevelUi();
  float value = 0;
  int completions = 0;
  // A linear tween from 0 to 1 over one second makes the value equal to the elapsed time. After 30
  // frames it is near 0.5, well inside the bounds below.
  engine::Tweens::Virtual(0, 1, 1, [&](float v) { value = v; }).SetEase(engine::Ease::Linear).OnComplete([&] { ++completions; });
  Steps(30);
  const float midway = value;
  ASSERT_GT(midway, 0.3f);
  ASSERT_LT(midway, 0.7f);
  ui->InGameUI()->TapToContinue();
  // At 60 frames a second, five more frames would add about 0.08 to a tween still running, and a
  // completed one would stand at 1. Either would fail the comparison with midway.
  Steps(5);
  EXPECT_FLOAT_EQ(value, midway) << "killed where it stood, not jumped to its end";
  EXPECT_EQ(completions, 0);
}

TEST_F(UiTest, TheSharedLevelSceneIsAuthoredCompletely) {
  std::string err;
  ASSERT_TRUE(eng->Scenes().LoadNow("Tutorial1", engine::LoadSceneMode::Single, &err)) << err;
  // Log types are compared by rank, so a warning or anything ranked above it fails the test with
  // its text.
  for (const auto& l : logs) EXPECT_LT(l.type, engine::LogType::Warning) << l.text;

  UIManager* ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(ui->InGameUI(), nullptr);
  ASSERT_NE(ui->CurrencyUI(), nullptr);
  ASSERT_NE(ui->SettingsUI(), nullptr);
  EXPECT_EQ(ui->focusablePanels.size(), 3u);
  InGameUI* panel = ui->InGameUI();
  // This test writes no level number, so the label shows the first level.
  EXPECT_EQ(panel->levelText->GetText(), "LEVEL 1");
  ASSERT_NE(panel->FillBar(), nullptr);
  EXPECT_NE(panel->FillBar()->fillImage.Get(), nullptr);
  EXPECT_NE(panel->FillBar()->fillBtnRectTransform.Get(), nullptr);
  EXPECT_NE(panel->FillBar()->targetImage.Get(), nullptr);
  EXPECT_NE(panel->FillBar()->particleImage.Get(), nullptr);
  EXPECT_NE(engine::Camera::Main(), nullptr);

  engine::GameObject* restart = eng->world().FindObjectByName("RestartButton");
  ASSERT_NE(restart, nullptr);
  EXPECT_NE(restart->GetComponent<Qarv::Vantle::SceneManagement::RestartScene>(), nullptr);
  EXPECT_NE(restart->GetComponent<engine::Button>(), nullptr);

  auto* icons = Qarv::Vantle::Utilities::ObjectPooler::Instance();
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->PoolDictionary["PlayableObject"].size(), 12u);
  auto* effects = Qarv::Vantle::Utilities::ParticlePooler::Instance();
  ASSERT_NE(effects, nullptr);
  // Each effect is looked up by its tag, so a missing or misspelt tag in the scene fails under its
  // own name.
  for (const char* tag : {"Orange", "Blue", "DarkBlue", "Green", "Pink", "Purple", "Red", "Yellow", "Obstacle"})
    EXPECT_FALSE(effects->PoolDictionary[tag].empty()) << tag;

  // One frame is the panel's first and the next starts the level, as in the start test above.
  Steps(2);
  ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
  EXPECT_EQ(Olvanta::SentEvents()[0].kind, Olvanta::Kind::LevelStarted);
  EXPECT_EQ(Olvanta::SentEvents()[0].level, 1);
}

}  // namespace
