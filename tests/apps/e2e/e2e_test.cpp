// The headless game on the virtual clock against an in-process collection service: what arrives,
// in which order, signed (the service stores only payloads whose signature checks), across
// restarts and faults.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/apps/e2e/e2e_support.h"

namespace {

using namespace e2e;

size_t IndexOf(const std::vector<std::string>& v, const std::string& what, size_t from = 0) {
  for (size_t i = from; i < v.size(); ++i)
    if (v[i] == what) return i;
  return v.size();
}

}  // namespace

TEST(GameEndToEnd, StartupLevelStartAndQuitReachTheServiceInOrder) {
  fs::path dir = FreshDir("order");
  Service svc(dir);
  ASSERT_EQ(RunGame(dir / "data", svc.Url(), 4.0), 0);
  auto all = svc.All();
  auto kinds = Kinds(all);
  ASSERT_GE(kinds.size(), 5u) << GameLog(dir / "data");
  EXPECT_EQ(kinds[0], "USER");
  EXPECT_EQ(kinds[1], "INIT");
  EXPECT_EQ(kinds[2], "OPEN");

  size_t start = IndexOf(kinds, "PROGRESSION");
  ASSERT_LT(start, kinds.size());
  json progression = json::parse(all[start].body);
  EXPECT_EQ(progression["type"], "start");
  EXPECT_EQ(progression["level"], "1");
  EXPECT_EQ(progression["level_try_count"], 1);
  EXPECT_FALSE(progression["user_id"].get<std::string>().empty()) << "sent after USER answered";

  // The session is closed on quit, after everything the level sent.
  EXPECT_EQ(kinds.back(), "SESSION") << GameLog(dir / "data");
  EXPECT_EQ(IndexOf(kinds, "SESSION"), kinds.size() - 1);
  // Order numbers grow with every payload built.
  std::map<int64_t, int> orders;
  for (auto& p : all) ++orders[json::parse(p.body)["order"].get<int64_t>()];
  for (auto& [order, count] : orders) EXPECT_EQ(count, 1) << "order " << order << " arrived twice";
  fs::remove_all(dir);
}

TEST(GameEndToEnd, WhatASessionLeftPendingArrivesWithTheNextRun) {
  fs::path dir = FreshDir("restore");
  fs::path data = dir / "data";
  std::vector<collector::StoredPayload> firstRun;
  {
    // Every data post fails: start-up goes through, everything else stays queued and is saved on quit.
    collector::FaultOptions faults;
    faults.failEvery = 1;
    Service svc(dir / "first", faults);
    ASSERT_EQ(RunGame(data, svc.Url(), 4.0), 0);
    firstRun = svc.All();
  }
  EXPECT_EQ(Kinds(firstRun), (std::vector<std::string>{"USER", "INIT", "OPEN"}));
  ASSERT_TRUE(fs::exists(data / "MIRSK_REQUEST_QUEUE")) << GameLog(data);
  json saved = json::parse(std::ifstream(data / "MIRSK_REQUEST_QUEUE"));
  ASSERT_FALSE(saved["queue"].empty());

  // A restored request is retried once a second has passed since its last attempt (wall clock).
  usleep(1200 * 1000);
  Service svc(dir / "second");
  ASSERT_EQ(RunGame(data, svc.Url(), 4.0), 0);
  auto kinds = Kinds(svc.All());
  // The first run's level start and session arrive in the second run.
  size_t progressions = 0, sessions = 0;
  for (auto& k : kinds) {
    progressions += k == "PROGRESSION";
    sessions += k == "SESSION";
  }
  EXPECT_GE(progressions, 2u) << "both runs' level starts";
  EXPECT_GE(sessions, 2u) << "both runs' sessions";
  fs::remove_all(dir);
}

TEST(GameEndToEnd, EveryPayloadArrivesThroughIntermittentFaults) {
  fs::path dir = FreshDir("faults");
  fs::path data = dir / "data";
  std::vector<collector::StoredPayload> faulty;
  {
    collector::FaultOptions faults;
    faults.failEvery = 3;
    Service svc(dir / "faulty", faults);
    ASSERT_EQ(RunGame(data, svc.Url(), 8.0), 0);
    faulty = svc.All();
  }
  usleep(1200 * 1000);  // see WhatASessionLeftPendingArrivesWithTheNextRun
  Service svc(dir / "healthy");
  ASSERT_EQ(RunGame(data, svc.Url(), 4.0), 0);
  // Every order number built in the first run arrives once across both services.
  std::map<int64_t, int> seen;
  auto count = [&](const std::vector<collector::StoredPayload>& all) {
    for (auto& p : all) {
      json j = json::parse(p.body);
      if (p.kind == "PROGRESSION" || p.kind == "EVENT") ++seen[j["order"].get<int64_t>()];
    }
  };
  count(faulty);
  count(svc.All());
  ASSERT_FALSE(seen.empty());
  for (auto& [order, n] : seen) EXPECT_EQ(n, 1) << "order " << order;
  fs::remove_all(dir);
}

TEST(GameEndToEnd, ServiceDownAtStartStillInitialisesAndSavesTraffic) {
  fs::path dir = FreshDir("down");
  fs::path data = dir / "data";
  {
    Service svc(dir / "up");  // a first run caches the remote configuration
    ASSERT_EQ(RunGame(data, svc.Url(), 3.0), 0);
  }
  ASSERT_TRUE(fs::exists(data / "WEXO_REMOTE_DATA"));
  fs::remove(data / "game.log");
  // A port nobody listens on.
  ASSERT_EQ(RunGame(data, "http://127.0.0.1:9", 4.0), 0);
  std::string log = GameLog(data);
  EXPECT_NE(log.find("Remote configuration from the cache: 3 entries"), std::string::npos) << log;
  EXPECT_NE(log.find("AnalyticsManager: Wexo initialised"), std::string::npos) << log;
  EXPECT_NE(log.find("Scene loaded: Tutorial1"), std::string::npos) << log;
  ASSERT_TRUE(fs::exists(data / "MIRSK_REQUEST_QUEUE")) << log;
  json saved = json::parse(std::ifstream(data / "MIRSK_REQUEST_QUEUE"));
  EXPECT_FALSE(saved["queue"].empty());
  fs::remove_all(dir);
}
