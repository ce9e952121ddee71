// --debug lines in a real game run, in-process: they run once the level is being played, the
// money they add is in the preferences store and its new amount in the log, the camera lines
// reach the level's camera and Restart fails the level; a line the console cannot take stops
// the run before it starts, and lines that never got a level say so.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/boltdrift/game_app.h"
#include "apps/boltdrift/game_options.h"
#include "engine/storage/preferences_store.h"
#include "shell/level_manager.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_folder.h"
#include "wexosdk/wexo.h"

namespace {

using Qarv::Vantle::SceneManagement::LevelManager;

struct GameRun {
  int status = -1;
  std::string log, err;
};

class DebugOptionRunTest : public ::testing::Test {
 protected:
  /// The game headless on the virtual clock for 5 s with `extra` options, as main() runs it.
  GameRun Game(std::vector<std::string> extra) {
    shell_test::ResetProcessState();
    WexoSDK::Wexo::ResetSdk();
    levelFails_ = 0;
    auto key = LevelManager::LevelFail.Add([this] { ++levelFails_; });
    const auto logFile = dir_.Path() / "game.log";
    std::vector<std::string> args = {"boltdrift", "--headless", "--virtual-time", "--seconds", "5", "--collector", "http://127.0.0.1:1",
                                     "--data-dir", (dir_.Path() / "data").string(), "--log-file", logFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    GameRun r;
    int exitCode = 0;
    std::ostringstream err;
    auto* old = std::cerr.rdbuf(err.rdbuf());
    auto options = boltdrift::ParseGameOptions(static_cast<int>(argv.size()), argv.data(), exitCode);
    r.status = options ? boltdrift::RunGame(*options) : exitCode;
    std::cerr.rdbuf(old);
    LevelManager::LevelFail.Remove(key);
    r.err = err.str();
    std::ifstream in(logFile);
    r.log.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(logFile);
    return r;
  }
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    std::filesystem::create_directories(dir_.Path() / "data");
  }
  void TearDown() override { engine::Log::SetConsoleEnabled(true); }
  engine::PreferencesStore Store() { return engine::PreferencesStore(dir_.Path() / "data" / engine::PreferencesStore::kDefaultFileName); }

  bolt_test::TempFolder dir_;
  int levelFails_ = 0;
};

TEST_F(DebugOptionRunTest, LinesRunInOrderOnceTheLevelPlaysAndTheMoneyIsStored) {
  Store().SetFloat("PlayerMoney", 500);
  const GameRun r = Game({"--debug", "MONEY/ADD_10K", "--debug", "CAM DISTANCE/PlayCamDistance=12", "--debug", "CAM ROT/CamObjectROT_X=40",
                      "--debug", "RESTART/Restart"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FLOAT_EQ(Store().GetFloat("PlayerMoney"), 10500);
  const char* inOrder[] = {"DebugOptions: money 500 + 10000 = 10500",
                           "Debug line 'MONEY/ADD_10K': MONEY/ADD_10K done",
                           "Debug line 'CAM DISTANCE/PlayCamDistance=12': CAM DISTANCE/PlayCamDistance = 12",
                           "Debug line 'CAM ROT/CamObjectROT_X=40': CAM ROT/CamObjectROT_X = 40",
                           "Debug line 'RESTART/Restart': RESTART/Restart done"};
  size_t at = 0;
  for (const char* line : inOrder) {
    const size_t found = r.log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.log.substr(0, 3000);
    at = found;
  }
  EXPECT_EQ(levelFails_, 1);
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(DebugOptionRunTest, BadLinesAreRefusedBeforeTheRunAndUnrunLinesAreReported) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--debug", "MONEY/ADD_5K"}, 2, "--debug 'MONEY/ADD_5K': unknown option 'ADD_5K' in category 'MONEY'; it has: ADD_1K, ADD_10K"},
      {{"--debug", "MONEY/ADD_1K", "--debug", "CASH/ADD_1K"}, 2, "unknown category 'CASH'"},
      {{"--debug", "MONEY/ADD_1K=3"}, 2, "'MONEY/ADD_1K' is an operation and takes no value (given '3')"},
      {{"--debug", "CAM ROT/CamObjectROT_X"}, 2, "needs a value"},
      {{"--debug", "CAM ROT/CamObjectROT_X=steep"}, 2, "takes a finite number, not 'steep'"},
      {{"--debug"}, 2, "--debug"},
      {{"--scene", "LevelSelect", "--debug", "MONEY/ADD_1K"}, 1, "the --debug lines were not run: no level was being played"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const GameRun r = Game(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // A refused line runs nothing: no money was added in any case.
    EXPECT_FLOAT_EQ(Store().GetFloat("PlayerMoney"), 0) << r.log.substr(0, 2000);
  }
}

}  // namespace
