// The shell's foundation: the singleton lookup, the persisted progress keys, the settings assets
// and the log helper.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/errors.h"
#include "engine/scene/resources.h"
#include "engine/storage/player_prefs.h"
#include "shell/game_configs_so.h"
#include "shell/game_settings.h"
#include "shell/helper.h"
#include "shell/player_pref_keys.h"
#include "shell/scene_reference.h"
#include "shell/singleton.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shell_test::ShellTest;

// A component type used nowhere else, so the lookups below can find only the objects that the
// tests make themselves.
class Probe : public Singleton<Probe> {};

// ---- Singleton ---------------------------------------------------------------------------------

TEST_F(ShellTest, SingletonFindsTheLiveComponentAndNeverCreatesOne) {
  EXPECT_EQ(Probe::Instance(), nullptr);
  // Passing true counts inactive objects too, so a component created hidden by the lookup would
  // also show up here.
  EXPECT_EQ(engine::FindObjectsOfType<Probe>(true).size(), 0u) << "a lookup must not create a component";

  Probe* first = Make<Probe>("First");
  EXPECT_EQ(Probe::Instance(), first);

  // A scene change destroys the old one: the stale reference counts as empty and the next
  // lookup finds the component of the new scene.
  engine::Destroy(first->gameObject());
  // The destroyed object is looked for only after a frame has passed, which gives the destruction
  // time to take effect.
  Steps(1);
  EXPECT_EQ(Probe::Instance(), nullptr);
  Probe* second = Make<Probe>("Second");
  EXPECT_EQ(Probe::Instance(), second);
}

TEST_F(ShellTest, SingletonSkipsInactiveObjects) {
  Probe* hidden = Make<Probe>("Hidden");
  // Only the object is switched off; the component stays alive, so the same pointer must come back
  // once the object is active again.
  hidden->gameObject().SetActive(false);
  EXPECT_EQ(Probe::Instance(), nullptr);
  hidden->gameObject().SetActive(true);
  EXPECT_EQ(Probe::Instance(), hidden);
}

// ---- PlayerPrefKeys --------------------------------------------------------------------------

TEST_F(ShellTest, FreshInstallReadsTheDefaults) {
  // Levels count from 1, while the league, the stars and the prompt counts start at 0.
  EXPECT_EQ(PlayerPrefKeys::ReachedLevel(), 1);
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 1);
  EXPECT_EQ(PlayerPrefKeys::CurrentLeague(), 0);
  EXPECT_EQ(PlayerPrefKeys::StarCount(), 0);
  EXPECT_EQ(PlayerPrefKeys::GetPromptShownCount("starter_pack"), 0);
}

TEST_F(ShellTest, SettersLogThenStoreUnderTheirKeys) {
  struct Case {
    const char* key;
    std::function<void(int32_t)> set;
    std::function<int32_t()> get;
    const char* logLine;  // nullptr: logs nothing
  };
  // One row per persisted value; the star count is the only one whose setter is silent.
  const Case cases[] = {
      {"ReachedLevel", PlayerPrefKeys::SetReachedLevel, PlayerPrefKeys::ReachedLevel, "-----> ReachedLevel Set :  5"},
      {"CurrentLevel", PlayerPrefKeys::SetCurrentLevel, PlayerPrefKeys::CurrentLevel, "-----> CurrentLevel Set :  5"},
      {"CurrentLeague", PlayerPrefKeys::SetCurrentLeague, PlayerPrefKeys::CurrentLeague, "-----> CurrentLeague Set :  5"},
      {"StarCount", PlayerPrefKeys::SetStarCount, PlayerPrefKeys::StarCount, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    logs.clear();
    // The line is written before the value is stored.
    int32_t storedWhenLogged = -1;
    // Reads the store at the moment a line is logged. The fallback of -1 stands for a key not
    // stored yet, so 5 here would mean the value was written first.
    auto key = engine::Log::MessageReceived().Add(
        [&](const std::string&, const std::string&, engine::LogType) { storedWhenLogged = engine::PlayerPrefs::GetInt(c.key, -1); });
    // 5 is none of the defaults (1 or 0), so reading it back proves that the key was really
    // written.
    c.set(5);
    engine::Log::MessageReceived().Remove(key);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), 5);
    EXPECT_EQ(c.get(), 5);
    if (c.logLine) {
      ASSERT_EQ(logs.size(), 1u);
      EXPECT_EQ(logs[0].text, c.logLine);
      EXPECT_EQ(logs[0].type, engine::LogType::Info);
      // -1 is also the variable's starting value, so this proves the order only together with the
      // check above that one line was logged.
      EXPECT_EQ(storedWhenLogged, -1);
    } else {
      EXPECT_TRUE(logs.empty());
    }
  }
}

TEST_F(ShellTest, PromptCountsGrowPerIdOnly) {
  PlayerPrefKeys::IncreasePromptShownCount("a");
  EXPECT_EQ(PlayerPrefKeys::GetPromptShownCount("a"), 1);
  PlayerPrefKeys::IncreasePromptShownCount("a");
  EXPECT_EQ(PlayerPrefKeys::GetPromptShownCount("a"), 2);
  EXPECT_EQ(PlayerPrefKeys::GetPromptShownCount("b"), 0);
  // Reads the raw key to pin its stored form, a fixed prefix followed by the prompt's id; changing
  // it would lose the counts already saved.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("prompt_shown_count_a", -1), 2);

  // Writes the raw key to reach the limit without counting up to it. One more increase must leave
  // the count at INT32_MAX.
  engine::PlayerPrefs::SetInt("prompt_shown_count_full", INT32_MAX);
  PlayerPrefKeys::IncreasePromptShownCount("full");
  EXPECT_EQ(PlayerPrefKeys::GetPromptShownCount("full"), INT32_MAX) << "must not wrap to negative";
}

// ---- settings assets -------------------------------------------------------------------------

TEST(SceneReference, NameIsTheFileStem) {
  struct Case {
    const char* path;
    const char* name;
  };
  // Both slash styles separate folders, and only the last extension is cut: "Level3.tar.json"
  // keeps "Level3.tar". A path without folder or extension is returned whole, and an empty one
  // gives an empty name.
  const Case cases[] = {
      {"Assets/Scenes/Level3.unity", "Level3"},
      {"scenes/GameScene1.json", "GameScene1"},
      {"Level3", "Level3"},
      {"a/b/Level3.tar.json", "Level3.tar"},
      {"Assets\\Scenes\\Level3.unity", "Level3"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SceneReference ref;
    ref.SetScenePath(c.path);
    EXPECT_EQ(ref.Name(), c.name) << c.path;
  }
}

TEST(SceneReference, TextFormIsThePathAndEmptyIsAnError) {
  SceneReference ref{"scenes/Tutorial1.json"};
  EXPECT_EQ(static_cast<std::string>(ref), "scenes/Tutorial1.json");
  // An empty reference is refused only when converted to text; Name() on an empty path just
  // returns an empty string.
  EXPECT_THROW((void)static_cast<std::string>(SceneReference{}), engine::MissingObjectError);
}

TEST_F(ShellTest, GameSettingsReadTheGameAssets) {
  using Qarv::Vantle::GameSettings;
  SceneLoadSettingsSO* lists = GameSettings::SelectedSceneLoadSettings();
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->tutorialScenes.size(), 2u);
  // A lower bound, unlike the exact count of tutorials, so levels can be added without touching
  // this test.
  EXPECT_GE(lists->gameSceneList.size(), 3u);
  EXPECT_EQ(lists->loadingScene.Name(), "Loading");
  // Compares pointers, not contents: two lookups must hand out the same object.
  EXPECT_EQ(GameSettings::GameSettingsSo(), GameSettings::GameSettingsSo()) << "one instance per name";
  // Scenes are looked up by file stem, so renaming a scene file without updating the list fails
  // here.
  for (const auto& s : lists->tutorialScenes) EXPECT_TRUE(eng->Scenes().Exists(s.Name())) << s.scenePath;
  for (const auto& s : lists->gameSceneList) EXPECT_TRUE(eng->Scenes().Exists(s.Name())) << s.scenePath;
  EXPECT_TRUE(eng->Scenes().Exists(lists->splashScene.Name()));
  EXPECT_TRUE(eng->Scenes().Exists(lists->loadingScene.Name()));
}

// Runs the shell on an empty assets folder, so no settings asset can be found.
class NoAssetsTest : public ShellTest {
 protected:
  std::filesystem::path AssetsDir() const override { return empty_.Path(); }
  shell_test::TempFolder empty_;
};

TEST_F(NoAssetsTest, MissingGameSettingsReadAsEmptyAndRefuseWrites) {
  using Qarv::Vantle::GameSettings;
  EXPECT_EQ(GameSettings::GameSettingsSo(), nullptr);
  EXPECT_EQ(GameSettings::SelectedSceneLoadSettings(), nullptr);
  EXPECT_FALSE(GameSettings::IsUsingLevelScene());
  // Reads fall back to null or false, but a write has no asset to land in and must throw instead
  // of being dropped silently.
  EXPECT_THROW(GameSettings::SetIsUsingLevelScene(true), engine::MissingObjectError);
  EXPECT_THROW(GameSettings::SetSelectedSceneLoadSettings(nullptr), engine::MissingObjectError);
  EXPECT_EQ(Qarv::Vantle::GameConfigsSO::GetGameConfigsSO(), nullptr);
}

TEST_F(ShellTest, GameConfigsCopyLeavesTheSecretAndIconBehind) {
  using Qarv::Vantle::GameConfigsSO;
  GameConfigsSO* source = GameConfigsSO::GetGameConfigsSO();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->productName, "Bolt Drift");
  // The secret and the icon are filled in before copying; otherwise their empty values in the copy
  // would prove nothing.
  source->olvantaGameSecret = "s3cret";
  source->icon = static_cast<engine::Texture*>(
      engine::Resources::CurrentOrNull()->Add("TestIcon", engine::Texture::Procedural(engine::ProceduralShape::Rect, 8, 8)));
  // A value set by the test shows that the copy takes the source's current state, not the one in
  // the asset.
  source->drdBuildNo = 42;
  GameConfigsSO copy(*source);
  EXPECT_EQ(copy.productName, source->productName);
  EXPECT_EQ(copy.bundleID, source->bundleID);
  EXPECT_EQ(copy.olvantaGameID, source->olvantaGameID);
  EXPECT_EQ(copy.socialAppID, source->socialAppID);
  EXPECT_EQ(copy.companyName, source->companyName);
  EXPECT_EQ(copy.teamID, source->teamID);
  EXPECT_EQ(copy.version, source->version);
  EXPECT_EQ(copy.drdBuildNo, 42);
  EXPECT_EQ(copy.iosBuildNo, source->iosBuildNo);
  EXPECT_EQ(copy.olvantaGameSecret, "");
  EXPECT_EQ(copy.icon, nullptr);
}

// ---- Helper ----------------------------------------------------------------------------------

enum class Shade { Light = 0, Dark = 1 };
// Found through the enum's own namespace, so Shade logs as a name; Plain has no such function and
// logs as its number, 7.
const char* ToString(Shade s) { return s == Shade::Dark ? "Dark" : "Light"; }
enum class Plain { A = 7 };

TEST_F(ShellTest, HelperJoinsValuesWithSingleSpaces) {
  engine::GameObject* board = eng->world().CreateObject("Board");
  // A typed null pointer, so the call takes the path for C strings and must print "null" instead
  // of reading through it.
  const char* nullText = nullptr;
  struct Case {
    std::function<void()> log;
    engine::LogType type;
    const char* text;
    const char* context;
  };
  // An object given last becomes the log context and leaves the text, so "moved" with the board
  // logs just "moved". Given first with values after it, it is printed by name and sets no
  // context. When no text remains, a dash is logged.
  const Case cases[] = {
      {[] { Helper::Log(); }, engine::LogType::Info, "-", ""},
      {[] { Helper::Log("score", 12, 0.5f, true); }, engine::LogType::Info, "score 12 0.5 true", ""},
      {[] { Helper::LogWarning(std::string("x"), 'c', 2.25, int64_t{-3}); }, engine::LogType::Warning, "x c 2.25 -3", ""},
      {[] { Helper::LogError(Shade::Dark, Plain::A); }, engine::LogType::Error, "Dark 7", ""},
      {[&] { Helper::Log("moved", board); }, engine::LogType::Info, "moved", "Board"},
      {[&] { Helper::LogWarning(*board); }, engine::LogType::Warning, "-", "Board"},
      {[&] { Helper::Log(board, "then", 1); }, engine::LogType::Info, "Board then 1", ""},
      {[&] { Helper::Log(nullText, 0.1f); }, engine::LogType::Info, "null 0.1", ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    logs.clear();
    cases[i].log();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].type, cases[i].type);
    EXPECT_EQ(logs[0].text, cases[i].text);
    EXPECT_EQ(logs[0].context, cases[i].context);
  }
}

// A bare component, there only to run the routine, which needs a component to start it.
class Host : public engine::Component {};

TEST_F(ShellTest, InvokeActionCallsOnceAfterTheDelay) {
  Host* host = Make<Host>("Host");
  int calls = 0;
  float calledAt = -1;
  host->StartRoutine(Helper::InvokeAction([&] { ++calls; calledAt = engine::Time::GameTime(); }, 0.5f));
  // 29 frames at 60 per second make about 0.483 s, just short of the delay.
  Steps(29);
  EXPECT_EQ(calls, 0);
  // Runs on to about 1.48 s, long enough for a second, unwanted call to show up in the count.
  Steps(60);
  EXPECT_EQ(calls, 1);
  // The routine resumes on frame boundaries, so the call may be off by up to a frame and a half,
  // 0.025 s.
  EXPECT_NEAR(calledAt, 0.5f, 1.5f / 60);
}

}  // namespace
