// `--scene NAME` as a user runs it: the start-up sequence first, then NAME instead of the stored
// level; from the level-select screen a tap plays a level and the back button returns to the
// stored level. An unknown NAME stops before anything loads.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/preferences_store.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string log, err;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SceneOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bolt-scene-option-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Stores the level progress a returning player has.
  void Progress(int current, int reached) {
    engine::PreferencesStore prefs(dir_ / "data" / engine::PreferencesStore::kDefaultFileName);
    prefs.SetInt("CurrentLevel", current);
    prefs.SetInt("ReachedLevel", reached);
  }
  /// Headless on the virtual clock for 5 s, with `script` (lines of the input script) replayed.
  GameRun Game(const std::string& scene, const std::string& script, const std::string& more = "") {
    std::ofstream(dir_ / "input.txt") << script;
    fs::remove(dir_ / "game.log");
    const std::string cmd = std::string(BOLTDRIFT_EXE) + " --headless --virtual-time --seconds 5 --collector http://127.0.0.1:1 --data-dir " +
                            (dir_ / "data").string() + " --log-file " + (dir_ / "game.log").string() + " --scene " + scene +
                            " --script " + (dir_ / "input.txt").string() + more + " >/dev/null 2>" + (dir_ / "err.txt").string();
    GameRun r;
    const int st = std::system(cmd.c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.log = ReadAll(dir_ / "game.log");
    r.err = ReadAll(dir_ / "err.txt");
    return r;
  }
  fs::path dir_;
};

// Screen points (pixels, bottom-left origin, 1125 × 2436) of the level-select screen.
constexpr const char* kTapLevelOne = "3.00 down 282 1618\n3.05 up 282 1618\n";
constexpr const char* kTapLevelTwo = "3.00 down 562 1618\n3.05 up 562 1618\n";
constexpr const char* kTapBack = "3.00 down 225 2311\n3.05 up 225 2311\n";

TEST_F(SceneOptionTest, LevelSelectAfterStartUpPlaysATappedLevelOrGoesBack) {
  struct Case {
    const char* what;
    const char* script;
    const char* loaded;  // the scene that follows the level-select screen
  };
  const Case cases[] = {
      {"tap level 1", kTapLevelOne, "Scene loaded: Tutorial1"},
      {"tap level 2", kTapLevelTwo, "Scene loaded: Tutorial2"},
      {"back to the stored level 3", kTapBack, "Scene loaded: GameScene1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Progress(3, 3);
    GameRun r = Game("LevelSelect", c.script);
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t startup = r.log.find("Scene loaded: Startup");
    const size_t select = r.log.find("Scene loaded: LevelSelect");
    const size_t level = r.log.find(c.loaded);
    ASSERT_NE(startup, std::string::npos) << r.log;
    ASSERT_NE(select, std::string::npos) << r.log;
    ASSERT_NE(level, std::string::npos) << r.log;
    EXPECT_LT(startup, select);
    EXPECT_LT(select, level);
    EXPECT_EQ(r.log.find("no GameManager"), std::string::npos) << r.log;
  }
}

TEST_F(SceneOptionTest, ALevelSceneOpensInsteadOfTheStoredLevel) {
  Progress(3, 3);
  GameRun r = Game("Tutorial2", "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.log.find("Scene loaded: Tutorial2"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("Scene loaded: GameScene1"), std::string::npos) << r.log;
}

TEST_F(SceneOptionTest, UnknownOrBrokenSceneStopsWithOneLineAndLoadsNothing) {
  // The game's content with one broken scene beside the start-up scene.
  fs::copy(BOLT_ASSETS_DIR, dir_ / "assets", fs::copy_options::recursive);
  std::ofstream(dir_ / "assets" / "scenes" / "Broken.json") << "{ \"objects\": [ { \"name\": ";
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"NoSuchScene", "unknown scene 'NoSuchScene'"},
      {"../scenes/Startup", "is not a plain name"},
      {"Broken", "Broken.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun r = Game(c.name, "", " --assets " + (dir_ / "assets").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.log.find("Scene loaded"), std::string::npos) << r.log;
  }
}

}  // namespace
