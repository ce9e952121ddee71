// QA mode as testers get it: the game runs headless with the publisher's remote-settings file in
// its data folder and the committed script holding the money button; without the file the same
// press finds no button and gives nothing.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/file_store.h"
#include "engine/storage/preferences_store.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(QaRunTest, TheRemoteFileDecidesWhetherHoldingTheMoneyButtonGivesMoney) {
  struct Case {
    const char* name;
    const char* settings;  ///< the data folder's remote-settings file; nullptr for none
    float money;           ///< 10000 at the press, then 10000, 15848, 25118 and 39810 while held
  };
  for (const Case c : {Case{"on", R"({"is_on_qa": true})", 100776}, Case{"off", nullptr, 0}}) {
    SCOPED_TRACE(c.name);
    bolt_test::TempFolder dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    if (c.settings) std::ofstream(data / "olvanta_remote_settings.json") << c.settings;
    const engine::FileStore run(dir.Path());
    const std::string cmd = std::string(BOLTDRIFT_EXE) +
                            " --headless --virtual-time --seconds 6 --collector http://127.0.0.1:1 --data-dir " +
                            data.string() + " --log-file " + (dir.Path() / "game.log").string() + " --script " + HOLD_SCRIPT +
                            " >/dev/null 2>" + (dir.Path() / "err.txt").string();
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << run.ReadAllText("err.txt").value_or("");
    const std::string text = run.ReadAllText("game.log").value_or("");
    EXPECT_EQ(text.find("QA mode on") != std::string::npos, c.settings != nullptr) << text;

    engine::PreferencesStore prefs(data / engine::PreferencesStore::kDefaultFileName);
    EXPECT_EQ(prefs.GetFloat("PlayerMoney", 0), c.money);
  }
}

}  // namespace
