// The level lifecycle: start, completion (first play and replay), failure, and the restart button.

#include <gtest/gtest.h>

#include "engine/core/errors.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/player_prefs.h"
#include "game/input/input_controller.h"
#include "game/managers/level_controller.h"
#include "engine/ui/button.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "shell/player_pref_keys.h"
#include "shell/restart_scene.h"
#include "tests/shell/shell_fixture.h"

namespace {

using OlvantaSDK::Olvanta;
using Kind = WexoSDK::WexoRequest::RequestType;
using Qarv::Vantle::SceneManagement::GameManager;
using Qarv::Vantle::SceneManagement::LevelManager;
using Qarv::Vantle::SceneManagement::RestartScene;
using shell_test::ShellTest;

// Runs LevelManager's static operations and checks what each leaves behind: the lifecycle events,
// the saved level numbers, and the reports handed to Olvanta and to the studio SDK's queue. SetUp
// places the two gameplay components that completion takes its move counts from, and subscribes to
// the three events so that they land in order in one list. The reports are static and the list
// grows through a test, so a test that starts a level as preparation clears them before it counts.
// The scene tests also step the engine, because a load takes frames.
class LevelTest : public ShellTest {
 protected:
  void SetUp() override {
    // The base call comes first because it creates the engine whose world Make adds objects to.
    ShellTest::SetUp();
    input = Make<InputSystem::Scripts::Manager::Input::InputController>("Input");
    controller = Make<Main::Scripts::Managers::Level::LevelController>("LevelController");
    AddStudioSdk(true);
    // Records the flag as it stands while the event is being raised, so the text tells whether
    // listeners run before or after the level counts as playing.
    LevelManager::LevelStart.Add([this] { events.push_back(LevelManager::IsLevelPlaying ? "start(playing)" : "start"); });
    LevelManager::LevelComplete.Add([this] { events.push_back("complete"); });
    LevelManager::LevelFail.Add([this] { events.push_back("fail"); });
  }
  void Levels(int current, int reached) {
    // Written under the raw key names while the checks read through PlayerPrefKeys, so a key
    // renamed there makes these tests fail.
    engine::PlayerPrefs::SetInt("CurrentLevel", current);
    engine::PlayerPrefs::SetInt("ReachedLevel", reached);
  }
  InputSystem::Scripts::Manager::Input::InputController* input = nullptr;
  Main::Scripts::Managers::Level::LevelController* controller = nullptr;
  std::vector<std::string> events;
};

TEST_F(LevelTest, StartReportsReachedLevelThenPlays) {
  // The two numbers differ so that the reported level shows its source: 4 can come from
  // ReachedLevel but not from CurrentLevel.
  Levels(2, 4);
  LevelManager::StartLevel();
  EXPECT_TRUE(LevelManager::IsLevelPlaying);
  EXPECT_EQ(events, std::vector<std::string>{"start"}) << "IsLevelPlaying is set after LevelStart";
  ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
  EXPECT_EQ(Olvanta::SentEvents()[0].kind, Olvanta::Kind::LevelStarted);
  EXPECT_EQ(Olvanta::SentEvents()[0].level, 4);
  auto reports = StudioReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, Kind::PROGRESSION);
  EXPECT_EQ(reports[0].body["type"], "start");
  EXPECT_EQ(reports[0].body["level"], "4");
  EXPECT_TRUE(reports[0].CustomData().empty());
}

TEST_F(LevelTest, CompleteAdvancesTheLevelNumbers) {
  struct Case {
    const char* what;
    int current, reached;
    int nextCurrent, nextReached;
  };
  // The current level moves on by one in each case, but the reached level follows only when the
  // level played was the furthest one: 9 and 9 give 10 and 10, while 3 and 7 give 4 and 7.
  const Case cases[] = {
      {"first play of a fresh install", 1, 1, 2, 2},
      {"first play later on", 9, 9, 10, 10},
      {"replay of an earlier level", 3, 7, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Levels(c.current, c.reached);
    LevelManager::StartLevel();
    // Drops what StartLevel reported, so that the counts of one below belong to the completion.
    Olvanta::ClearSent();
    WexoSDK::RequestQueueSystem::requestQueue.clear();
    events.clear();
    input->moveCount = 12;
    controller->wrongMoveCount = 3;

    LevelManager::InitLevelComplete();

    EXPECT_FALSE(LevelManager::IsLevelPlaying);
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), c.nextCurrent);
    EXPECT_EQ(PlayerPrefKeys::ReachedLevel(), c.nextReached);
    ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
    EXPECT_EQ(Olvanta::SentEvents()[0].kind, Olvanta::Kind::LevelCompleted);
    EXPECT_EQ(Olvanta::SentEvents()[0].level, c.current) << "completion reports the level before it advances";
    auto reports = StudioReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Kind::PROGRESSION);
    EXPECT_EQ(reports[0].body["type"], "complete");
    EXPECT_EQ(reports[0].body["level"], std::to_string(c.current));
    // custom_data is a string that itself holds JSON, which CustomData parses. The counts inside
    // are text too: 12 is expected as "12", and a JSON number would not compare equal.
    EXPECT_EQ(reports[0].CustomData(), nlohmann::json({{"moveCount", "12"}, {"wrongMoveCount", "3"}}));
  }
}

TEST_F(LevelTest, CompleteWithoutTheGameplayManagersChangesNothing) {
  // The element type is spelled out because the two pointers have different types and a bare
  // braced list could not deduce a common one.
  for (engine::Component* missing : std::vector<engine::Component*>{input, controller}) {
    SCOPED_TRACE(missing->gameObject().Name());
    engine::GameObject& go = missing->gameObject();
    // Switching the object off is enough for the completion not to find its component. The throw
    // has to come before the first report, event or saved number, which is what the checks after
    // it establish.
    go.SetActive(false);
    Levels(5, 5);
    EXPECT_THROW(LevelManager::InitLevelComplete(), engine::MissingObjectError);
    EXPECT_TRUE(Olvanta::SentEvents().empty());
    EXPECT_TRUE(StudioReports().empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 5);
    EXPECT_EQ(PlayerPrefKeys::ReachedLevel(), 5);
    // Switched on again so that the second round lacks the controller alone.
    go.SetActive(true);
  }
}

TEST_F(LevelTest, FailReportsAndChangesNoNumber) {
  Levels(6, 6);
  LevelManager::StartLevel();
  Olvanta::ClearSent();
  WexoSDK::RequestQueueSystem::requestQueue.clear();
  events.clear();
  LevelManager::InitLevelFail(250);
  EXPECT_FALSE(LevelManager::IsLevelPlaying);
  EXPECT_EQ(events, std::vector<std::string>{"fail"});
  // A completion from the same numbers would have moved both to 7.
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 6);
  EXPECT_EQ(PlayerPrefKeys::ReachedLevel(), 6);
  ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
  EXPECT_EQ(Olvanta::SentEvents()[0].kind, Olvanta::Kind::LevelFailed);
  EXPECT_EQ(Olvanta::SentEvents()[0].level, 6);
  auto reports = StudioReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].body["type"], "fail");
  EXPECT_EQ(reports[0].body["level"], "6");
}

TEST_F(LevelTest, FailThenRetryLoadsTheSameScene) {
  GameManager* manager = Make<GameManager>("GameManager");
  std::vector<std::string> loaded;
  engine::SceneManager::SceneLoaded().Add([&](const std::string& n) { loaded.push_back(n); });
  Levels(4, 4);
  manager->LoadCurrentLevelScene(false);
  // The load starts on a later frame, so the engine has to run before the failure can follow a
  // loaded level.
  Steps(5);
  LevelManager::InitLevelFail();
  // The failure left the current level at 4. With two tutorials ahead of the game scenes, that is
  // the second game scene again.
  manager->LoadCurrentLevelScene(false);
  Steps(5);
  EXPECT_EQ(loaded, (std::vector<std::string>{"GameScene2", "GameScene2"}));
}

TEST_F(LevelTest, RestartReportsAndReloadsTheSameLevel) {
  GameManager* manager = Make<GameManager>("GameManager");
  std::vector<std::string> loaded;
  engine::SceneManager::SceneLoaded().Add([&](const std::string& n) { loaded.push_back(n); });
  Levels(5, 5);
  manager->LoadCurrentLevelScene(false);
  Steps(5);
  ASSERT_EQ(loaded, std::vector<std::string>{"GameScene3"});
  Olvanta::ClearSent();
  events.clear();                                       // the first load's level start
  // The queue is not cleared here, so the restart's report is found as one more than this count.
  // StudioReports lists the oldest first, which makes it the last entry.
  const size_t reportsBefore = StudioReports().size();

  engine::GameObject* buttonObject = eng->world().CreateObject("RestartButton");
  auto* button = buttonObject->AddComponent<engine::Button>();
  // Added after the Button because RestartScene looks for one on its own object as soon as it is
  // created.
  buttonObject->AddComponent<RestartScene>();
  button->Click();
  // What the restart itself reports, before the reloaded level starts on its own.
  ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
  EXPECT_EQ(Olvanta::SentEvents()[0].kind, Olvanta::Kind::Event);
  EXPECT_EQ(Olvanta::SentEvents()[0].name, "level-restarted");
  EXPECT_EQ(Olvanta::SentEvents()[0].level, 5);
  auto reports = StudioReports();
  ASSERT_EQ(reports.size(), reportsBefore + 1);
  EXPECT_EQ(reports.back().kind, Kind::EVENT);
  EXPECT_EQ(reports.back().body["type"], "level-restarted");
  // Compared as raw text, since CustomData would turn a bare 5 into an empty object.
  EXPECT_EQ(reports.back().body["custom_data"], "5") << "the level's decimal text, not JSON";
  EXPECT_TRUE(events.empty()) << "a restart runs no lifecycle operation";
  Steps(5);
  EXPECT_EQ(loaded, (std::vector<std::string>{"GameScene3", "GameScene3"}));
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 5);
  EXPECT_EQ(PlayerPrefKeys::ReachedLevel(), 5);
}

TEST_F(LevelTest, RestartButtonWithoutAButtonSaysSo) {
  // No frame is run: the message is expected from creating the component.
  Make<RestartScene>("Lonely");
  EXPECT_TRUE(Logged("RestartScene: no button on 'Lonely'"));
}

}  // namespace
