// The shop as a player uses it: the game runs headless from the level-select screen with the
// committed input script, which taps the money control and buys an upgrade. The log and the
// preferences store must both show the new amount and level.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/preferences_store.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShopRunTest, ScriptTapsTheMoneyControlAndBuysAnUpgrade) {
  bolt_test::TempFolder dir;
  fs::create_directories(dir.Path() / "data");
  const fs::path log = dir.Path() / "game.log";
  const std::string cmd = std::string(BOLTDRIFT_EXE) +
                          " --headless --virtual-time --seconds 8 --collector http://127.0.0.1:1 --data-dir " +
                          (dir.Path() / "data").string() + " --log-file " + log.string() +
                          " --scene LevelSelect --script " + SHOP_SCRIPT + " >/dev/null 2>" +
                          (dir.Path() / "err.txt").string();
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << ReadAll(dir.Path() / "err.txt");
  const std::string text = ReadAll(log);
  const size_t added = text.find("Add100K: money added");
  const size_t bought = text.find("Upgrade Add bought: level 2, money $40 ");
  ASSERT_NE(added, std::string::npos) << text;
  ASSERT_NE(bought, std::string::npos) << text;
  EXPECT_LT(added, bought);
  EXPECT_EQ(text.find("Not enough money"), std::string::npos);

  engine::PreferencesStore prefs(dir.Path() / "data" / engine::PreferencesStore::kDefaultFileName);
  EXPECT_EQ(prefs.GetFloat("PlayerMoney", -1), 40.0f);
  EXPECT_EQ(prefs.GetInt("UpgradeIndex_Add", -1), 1);
  EXPECT_FALSE(prefs.HasKey("UpgradeIndex_Income"));
}

}  // namespace
