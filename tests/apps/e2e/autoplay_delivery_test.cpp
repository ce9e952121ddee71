// The game playing itself against an in-process collection service: every level the autoplay
// player completes arrives as a progression completion carrying the move counts it printed, the
// last one included (the run quits through the normal path once the completion is recorded).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/apps/e2e/e2e_support.h"

namespace {

using namespace e2e;

TEST(AutoplayDelivery, EveryCompletedLevelArrivesWithItsMoveCounts) {
  const fs::path dir = FreshDir("autoplay");
  Service service(dir / "service");
  constexpr int kLevels = 4;
  const fs::path out = dir / "stdout.txt";
  std::string cmd = std::string(BOLTDRIFT_EXE) + " --headless --virtual-time --autoplay --levels " +
                    std::to_string(kLevels) + " --data-dir " + (dir / "data").string() + " --collector " +
                    service.Url() + " --log-file " + (dir / "game.log").string() + " >" + out.string() + " 2>/dev/null";
  int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);

  // What the run printed: level → "moves wrong".
  std::map<std::string, std::string> printed;
  {
    std::ifstream in(out);
    std::string line;
    std::smatch m;
    static const std::regex re(R"(^level (\d+)  \S+  moves (\d+)  wrong (\d+) .*)");
    while (std::getline(in, line))
      if (std::regex_match(line, m, re)) printed[m[1]] = std::string(m[2]) + " " + std::string(m[3]);
  }
  ASSERT_EQ(printed.size(), static_cast<size_t>(kLevels));

  std::map<std::string, std::string> arrived;
  for (const auto& p : service.All()) {
    if (p.kind != "PROGRESSION") continue;
    json j = json::parse(p.body);
    if (j.value("type", "") != "complete") continue;
    json counts = json::parse(j.value("custom_data", std::string("{}")), nullptr, false);
    ASSERT_TRUE(counts.is_object()) << p.body;
    EXPECT_EQ(arrived.count(j["level"]), 0u) << "level " << j["level"] << " completed twice";
    arrived[j["level"]] = counts.value("moveCount", "?") + " " + counts.value("wrongMoveCount", "?");
  }
  EXPECT_EQ(arrived, printed);
  fs::remove_all(dir);
}

}  // namespace
