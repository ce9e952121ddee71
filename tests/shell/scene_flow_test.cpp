// Scene flow: which scene a level plays, how the loader walks to it, and what goes wrong when
// the scene lists are missing or empty.

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/core/errors.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "shell/game_manager.h"
#include "shell/game_settings.h"
#include "shell/player_pref_keys.h"
#include "tests/shell/shell_fixture.h"

namespace {

using Qarv::Vantle::SceneManagement::GameManager;
using shell_test::ShellTest;

// Checks how a level number becomes a loaded scene, first as the plain rule in
// GameManager::LevelScene and then through a live GameManager. The rule tests feed it lists built
// by Lists, whose scene names count from 1, so an expected name shows which entry was picked. The
// live tests save or pass a level, ask for the load, step the engine and read the names collected
// from SceneLoaded, because the call itself loads nothing yet. Two further fixtures replace the
// assets folder, which ShellTest::SetUp reads when it builds the engine, to take away or spoil the
// scene lists.
std::unique_ptr<SceneLoadSettingsSO> Lists(int tutorials, int games) {
  auto s = std::make_unique<SceneLoadSettingsSO>();
  for (int i = 0; i < tutorials; ++i) s->tutorialScenes.push_back({"scenes/Tutorial" + std::to_string(i + 1) + ".json"});
  for (int i = 0; i < games; ++i) s->gameSceneList.push_back({"scenes/GameScene" + std::to_string(i + 1) + ".json"});
  return s;
}

TEST(LevelSceneRule, TutorialsOnceThenGameScenesInACycle) {
  struct Case {
    int tutorials, games, level;
    const char* scene;
  };
  // With T tutorials and G game scenes, levels 1 to T play the tutorial of that number, and later
  // ones play game scene (level - T - 1) % G + 1. Level 6 with 2 and 3 gives 3 % 3 + 1, GameScene1
  // again; INT32_MAX gives 2147483644 % 3 + 1, GameScene2. Level 0 lands on the last tutorial, not
  // the first.
  const Case cases[] = {
      {2, 3, 1, "Tutorial1"},  {2, 3, 2, "Tutorial2"},  {2, 3, 3, "GameScene1"}, {2, 3, 4, "GameScene2"},
      {2, 3, 5, "GameScene3"}, {2, 3, 6, "GameScene1"}, {2, 3, 7, "GameScene2"}, {2, 3, 8, "GameScene3"},
      {0, 3, 1, "GameScene1"}, {0, 3, 3, "GameScene3"}, {0, 3, 4, "GameScene1"}, {0, 1, 1000, "GameScene1"},
      // Stored numbers outside the ordinary range still map by the same rule.
      {2, 3, 0, "Tutorial2"},  {2, 3, INT32_MAX, "GameScene2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("T=" + std::to_string(c.tutorials) + " G=" + std::to_string(c.games) + " L=" + std::to_string(c.level));
    // The temporary list lives until the end of the full expression, so the name is compared
    // before the list is destroyed.
    EXPECT_EQ(GameManager::LevelScene(*Lists(c.tutorials, c.games), c.level).Name(), c.scene);
  }
}

TEST(LevelSceneRule, EmptyListsAndEntriesAreErrors) {
  // With two tutorials, level 3 is the first that needs a game scene.
  EXPECT_THROW(GameManager::LevelScene(*Lists(2, 0), 3), std::out_of_range);
  EXPECT_NO_THROW(GameManager::LevelScene(*Lists(2, 0), 2)) << "tutorial levels need no game scenes";
  // Integer modulo by zero is undefined in C++ and need not throw, so the empty list has to be
  // caught before the cycle is computed.
  EXPECT_THROW(GameManager::LevelScene(*Lists(0, 0), 0), std::out_of_range) << "no division by an empty list";
  EXPECT_THROW(GameManager::LevelScene(*Lists(2, 3), -1), std::out_of_range);
  auto holes = Lists(1, 2);
  // An entry without a path is a different error from a missing entry. With one tutorial, level 2
  // picks game entry 0, which still has its path, and level 3 picks entry 1, which was just
  // emptied.
  holes->gameSceneList[1].scenePath.clear();
  EXPECT_NO_THROW(GameManager::LevelScene(*holes, 2));
  EXPECT_THROW(GameManager::LevelScene(*holes, 3), engine::MissingObjectError);
}

class GameManagerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    manager = Make<GameManager>("GameManager");
    engine::SceneManager::SceneLoaded().Add([this](const std::string& name) { loaded.push_back(name); });
  }
  /// Steps until a scene has loaded (at most `frames`).
  void StepUntilLoaded(size_t count, int frames = 30) {
    // The count is the total in loaded, not the number of further loads, so a second load waits
    // for 2. Running out of frames ends the loop silently, and the caller has to check what
    // arrived.
    for (int i = 0; i < frames && loaded.size() < count; ++i) eng->Step();
  }
  // The engine's world owns the component. The pointer stays usable after a scene load because the
  // manager outlives it.
  GameManager* manager = nullptr;
  std::vector<std::string> loaded;
};

TEST_F(GameManagerTest, CreationSetsTheFrameRateScreenAndSurvival) {
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  EXPECT_TRUE(engine::Screen::KeepAwake());
  ASSERT_NE(manager->sceneLoadSettingsSo, nullptr);
  // The same object, not a copy: a change made through the manager's pointer also shows in the
  // shared settings.
  EXPECT_EQ(manager->sceneLoadSettingsSo, Qarv::Vantle::GameSettings::SelectedSceneLoadSettings());
  EXPECT_EQ(GameManager::Instance(), manager);
}

TEST_F(GameManagerTest, LoadsTheCurrentLevelAndSurvivesTheLoad) {
  PlayerPrefKeys::SetCurrentLevel(4);
  manager->LoadCurrentLevelScene(false);
  // The load starts a frame later; the scene is read when the load starts, so it is ready at
  // once and built in that same frame.
  EXPECT_TRUE(loaded.empty());
  // One frame is enough without the loading scene. Level 4 comes after two tutorials, so it plays
  // the second game scene.
  Steps(1);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], "GameScene2");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GameScene2");
  EXPECT_EQ(GameManager::Instance(), manager) << "the loader lives on across scene loads";

  // Asking for a level by number also saves it as the current level, so the 4 stored above becomes
  // 1.
  manager->LoadLevelSceneByLevelNo(1, false);
  StepUntilLoaded(2);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1], "Tutorial1");
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 1);
}

TEST_F(GameManagerTest, OnlyGameScenesRaiseTheGameSceneHook) {
  int raised = 0;
  GameManager::OnGameSceneLoaded.Add([&] { ++raised; });
  manager->LoadLevelSceneByLevelNo(1, false);  // Tutorial1
  StepUntilLoaded(1);
  EXPECT_EQ(raised, 0);
  manager->LoadLevelSceneByLevelNo(3, false);  // GameScene1
  StepUntilLoaded(2);
  EXPECT_EQ(raised, 1);
}

TEST_F(GameManagerTest, WithTheLoadingSceneItEndsOnTheTargetAlone) {
  PlayerPrefKeys::SetCurrentLevel(3);
  manager->LoadCurrentLevelScene(true);
  StepUntilLoaded(2);
  // Extra frames after the target has arrived, giving the loading scene time to be unloaded before
  // the world is searched for it.
  Steps(5);
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.back(), "GameScene1");
  EXPECT_EQ(eng->world().FindScene("Loading"), nullptr) << "the loading scene must not stay loaded";
  EXPECT_NE(eng->world().FindScene("GameScene1"), nullptr);
}

TEST_F(GameManagerTest, EmptyGameListIsAClearErrorAndNoLoad) {
  // Emptied after the manager was created, so the failure comes from the load request and not from
  // reading the settings.
  manager->sceneLoadSettingsSo->gameSceneList.clear();
  PlayerPrefKeys::SetCurrentLevel(3);
  // As a button or routine would call it: the engine catches and logs, the frame goes on.
  bool ok = engine::Guarded("test", [&] { manager->LoadCurrentLevelScene(false); });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Logged("gameSceneList is empty, no scene for level 3"));
  // Well past the one frame a load waits before it starts, so a load queued before the error would
  // show up here.
  Steps(10);
  EXPECT_TRUE(loaded.empty());
}

class MissingSettingsTest : public ShellTest {
 protected:
  // SetUp calls this on the finished object, so the override and its folder member are already in
  // place. An empty folder leaves the GameSettings asset impossible to find.
  std::filesystem::path AssetsDir() const override { return empty_.Path(); }
  shell_test::TempFolder empty_;
};

TEST_F(MissingSettingsTest, NoGameSettingsIsAClearErrorAndNoLoad) {
  GameManager* manager = Make<GameManager>("GameManager");
  EXPECT_EQ(manager->sceneLoadSettingsSo, nullptr);
  // The missing asset is logged when the manager is created, which still succeeds; the load
  // request is what throws later.
  EXPECT_TRUE(Logged("GameManager: no scene lists; the asset \"GameSettings\" is missing"));
  bool ok = engine::Guarded("test", [&] { manager->LoadCurrentLevelScene(false); });
  EXPECT_FALSE(ok);
  auto lines = LinesWith("cannot load a level, the asset \"GameSettings\" gave no scene lists");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, engine::LogType::Exception);
  int loads = 0;
  // Subscribing after the failed call misses nothing, because a load would start on a later frame.
  engine::SceneManager::SceneLoaded().Add([&](const std::string&) { ++loads; });
  Steps(5);
  EXPECT_EQ(loads, 0);
}

// The repair has to come before the scene is chosen: LevelScene would give the second tutorial for
// level 0 and throw for -1.
TEST_F(GameManagerTest, AStoredLevelBelowOneFallsBackToTheFirstLevelWithAWarning) {
  for (int32_t stored : {0, -5, INT32_MIN}) {
    SCOPED_TRACE(stored);
    // StepUntilLoaded counts the total, so an entry left from the round before would end the wait
    // at once.
    loaded.clear();
    PlayerPrefKeys::SetCurrentLevel(stored);
    manager->LoadCurrentLevelScene(false);
    StepUntilLoaded(1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], "Tutorial1");
    EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 1) << "the save is repaired, so later levels count from 1";
    // The captured lines pile up over the rounds, but the stored number in the text ties each
    // match to its own round.
    EXPECT_TRUE(Logged("GameManager: the stored level " + std::to_string(stored) + " is below 1; playing level 1"));
  }
}

/// The game's settings assets, with SceneLoadSettings.json replaced by the test's text.
class BrokenSceneListsTest : public ShellTest {
 protected:
  std::filesystem::path AssetsDir() const override {
    std::filesystem::create_directories(assets_.Path() / "resources");
    // This runs again on every AssetsDir call, in SetUp and in the tests, and copy_file would
    // throw on the existing file without the overwrite option.
    std::filesystem::copy_file(std::filesystem::path(BOLT_ASSETS_DIR) / "resources" / "GameSettings.json",
                               assets_.Path() / "resources" / "GameSettings.json",
                               std::filesystem::copy_options::overwrite_existing);
    return assets_.Path();
  }
  void WriteLists(const std::string& text) {
    // Opening the stream truncates the file, and the temporary closes at the end of the statement,
    // so the text is on disk before a loader reads it. The folder must exist by then; SetUp
    // creates it through AssetsDir.
    std::ofstream(assets_.Path() / "resources" / "SceneLoadSettings.json") << text;
  }
  shell_test::TempFolder assets_;
};

TEST_F(BrokenSceneListsTest, FailAtLoadWithOneLineNamingTheFileAndField) {
  struct Case {
    const char* text;
    const char* line;
  };
  // The number in brackets is the entry's index counted from 0, so a bad second scene is reported
  // as [1].
  const Case cases[] = {
      {"[]", "SceneLoadSettings.json: a data asset must be an object, got array"},
      {"{}", "SceneLoadSettings.json: field 'gameSceneList': needs at least one scene"},
      {R"({"gameSceneList": []})", "SceneLoadSettings.json: field 'gameSceneList': needs at least one scene"},
      {R"({"gameSceneList": [{"scenePath": "scenes/G.json"}, {"scenePath": ""}]})",
       "SceneLoadSettings.json: field 'gameSceneList': [1]: names no scene"},
      {R"({"tutorialScenes": [{}], "gameSceneList": [{"scenePath": "scenes/G.json"}]})",
       "SceneLoadSettings.json: field 'tutorialScenes': [0]: names no scene"},
      {R"({"gameSceneList": "scenes/G.json"})", "SceneLoadSettings.json: field 'gameSceneList': expected an array, got string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteLists(c.text);
    // Two cases expect the same line, so the count of one holds only if each round starts with an
    // empty log.
    logs.clear();
    // A new loader for each round cannot answer with anything loaded from the previous text.
    engine::Resources fresh(AssetsDir() / "resources");
    engine::Asset* lists = fresh.LoadAsset("SceneLoadSettings", "", [] { return std::unique_ptr<engine::Asset>(std::make_unique<SceneLoadSettingsSO>()); });
    EXPECT_EQ(lists, nullptr);
    EXPECT_EQ(LinesWith(c.line).size(), 1u);
  }
  // Leaving out tutorialScenes is accepted, while gameSceneList needs at least one named scene.
  WriteLists(R"({"gameSceneList": [{"scenePath": "scenes/G.json"}]})");
  engine::Resources fresh(AssetsDir() / "resources");
  EXPECT_NE(fresh.LoadAsset("SceneLoadSettings", "", [] { return std::unique_ptr<engine::Asset>(std::make_unique<SceneLoadSettingsSO>()); }),
            nullptr);
}

TEST_F(BrokenSceneListsTest, TheGameManagerThenHasNoSceneListsAndLoadsNothing) {
  // Written before the manager exists, since it fetches its scene lists on creation. GameSettings
  // itself is present here, so the lists it leads to are what fails.
  WriteLists("[]");
  GameManager* manager = Make<GameManager>("GameManager");
  EXPECT_EQ(manager->sceneLoadSettingsSo, nullptr);
  EXPECT_TRUE(Logged("SceneLoadSettings.json: a data asset must be an object"));
  EXPECT_FALSE(engine::Guarded("test", [&] { manager->LoadCurrentLevelScene(false); }));
}

}  // namespace
