// Delivery of the game's analytics against hostile services: every payload a run builds is
// delivered, kept in the queue file for the next run, or (refused as bad by the service) dropped
// with a warning; none is lost. Also: kills at random points, and quitting with a large backlog.
//
// Set BOLT_DELIVERY_TABLE=FILE to write the table of fault modes as Markdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "tests/apps/e2e/e2e_support.h"

namespace {

using namespace e2e;
using Fault = collector::EndpointFault;
using Mode = collector::EndpointFault::Mode;

const std::vector<std::string> kDataKinds = {"SESSION", "PROGRESSION", "EVENT", "MONITORING", "REVENUE", "TRANSACTION"};

bool IsStartupKind(const std::string& kind) { return kind == "USER" || kind == "INIT" || kind == "OPEN"; }

enum class Outcome { Delivered, Kept, Dropped };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Delivered: return "delivered";
    case Outcome::Kept: return "kept";
    case Outcome::Dropped: return "dropped";
  }
  return "?";
}

struct ModeCase {
  const char* name;
  std::vector<std::string> kinds;  // endpoints that answer with the fault
  Fault fault;
  Outcome expected;  // what happens to the run's data payloads
  std::vector<std::pair<std::string, std::string>> env = {};
};

/// What became of the payloads one run built (counted by their order numbers).
struct Tally {
  int64_t built = 0, delivered = 0, kept = 0, dropped = 0, lost = 0;
  int64_t keptThenDelivered = 0;  // of the kept, how many the next run (healthy service) delivered
  int64_t duplicates = 0;         // payloads that arrived more than once across both services
  int warnings = 0;               // "refused ... with status" warnings in the run's log
  std::string log;                // for failure messages
};

Tally RunMode(const ModeCase& c, int index) {
  const fs::path dir = FreshDir("mode" + std::to_string(index));
  const fs::path data = dir / "data";
  Tally t;
  std::set<int64_t> delivered, dropped, kept;
  std::map<int64_t, int> arrivals;
  int64_t direct = 0;
  {
    Service hostile(dir / "hostile", {}, [&](collector::ServerOptions& o) {
      for (const auto& kind : c.kinds) o.endpointFaults[kind] = c.fault;
    });
    Game game(data, hostile.Url(), 6.0, c.env);
    EXPECT_EQ(game.Wait(), 0) << c.name;
    hostile.server->Stop();  // ends stalled answers, so that every request seen is recorded
    for (const auto& seen : hostile.server->Seen()) {
      if (IsStartupKind(seen.kind)) continue;
      // A 2xx answer is the service's word that it took the payload, stored or not.
      if (seen.stored || (seen.status >= 200 && seen.status < 300)) delivered.insert(seen.order);
      else if (seen.status >= 400 && seen.status < 500 && seen.status != 408 && seen.status != 429)
        dropped.insert(seen.order);
    }
    for (const auto& p : hostile.All())
      if (!IsStartupKind(p.kind)) ++arrivals[OrderOf(p.body)];
    for (const auto& request : QueueFile(data)) {
      const int64_t order = OrderOf(request.value("data", ""));
      if (!delivered.count(order)) kept.insert(order);
    }
    t.log = GameLog(data);
    direct = CountInLog(data, "(Wexo) Request Data: ") + CountInLog(data, "OPEN Request: ");
    t.warnings = CountInLog(data, "(Wexo) The service refused a ");
    fs::rename(data / "game.log", data / "first-run.log");
  }
  const int64_t lastOrder = StoredInt(data, "WEXO_ORDER", 1) - 1;
  t.built = lastOrder - direct;
  t.delivered = static_cast<int64_t>(delivered.size());
  t.dropped = static_cast<int64_t>(dropped.size());
  t.kept = static_cast<int64_t>(kept.size());
  std::set<int64_t> accounted = delivered;
  accounted.insert(dropped.begin(), dropped.end());
  accounted.insert(kept.begin(), kept.end());
  t.lost = t.built - static_cast<int64_t>(accounted.size());

  if (!kept.empty()) {
    // A restored request is retried once a second of wall time has passed since its last try;
    // the virtual clock alone would not wait for that.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    Service healthy(dir / "healthy");
    EXPECT_EQ(RunGame(data, healthy.Url(), 6.0), 0) << c.name;
    for (const auto& p : healthy.All()) {
      const int64_t order = OrderOf(p.body);
      if (order > lastOrder || IsStartupKind(p.kind)) continue;
      ++arrivals[order];
      if (kept.count(order)) ++t.keptThenDelivered;
    }
  }
  for (const auto& [order, n] : arrivals) t.duplicates += n > 1 ? n - 1 : 0;
  fs::remove_all(dir);
  return t;
}

std::vector<ModeCase> Modes() {
  auto status = [](int code) { return Fault{Mode::Status, code, 0, 0}; };
  const std::vector<std::string> user = {"USER"}, init = {"INIT"};
  const std::vector<std::pair<std::string, std::string>> shortTimeout = {{"BOLTDRIFT_POST_TIMEOUT_S", "1"}};
  return {
      {"healthy service", {}, {}, Outcome::Delivered},
      {"data posts answer 500", kDataKinds, status(500), Outcome::Kept},
      {"data posts answer 503", kDataKinds, status(503), Outcome::Kept},
      {"data posts answer 429", kDataKinds, status(429), Outcome::Kept},
      {"data posts answer 302 (redirect)", kDataKinds, status(302), Outcome::Kept},
      {"data posts answer 400", kDataKinds, status(400), Outcome::Dropped},
      {"data posts answer 401", kDataKinds, status(401), Outcome::Dropped},
      {"data posts answer 413", kDataKinds, status(413), Outcome::Dropped},
      {"data posts stall", kDataKinds, {Mode::Stall}, Outcome::Kept},
      {"data posts: connection dropped", kDataKinds, {Mode::Drop}, Outcome::Kept},
      {"data posts: 200 with garbage", kDataKinds, {Mode::Garbage}, Outcome::Delivered},
      {"data posts answer slowly (400 ms)", kDataKinds, {Mode::Slow, 0, 400, 0}, Outcome::Delivered},
      {"user request answers 500 once", user, {Mode::Status, 500, 0, 1}, Outcome::Delivered},
      {"user request stalls once (1 s limit)", user, {Mode::Stall, 0, 0, 1}, Outcome::Delivered, shortTimeout},
      {"user reply: wrong types", user, {Mode::WrongTypes}, Outcome::Kept},
      {"user reply: deep nesting", user, {Mode::DeepNesting}, Outcome::Kept},
      {"user reply: garbage", user, {Mode::Garbage}, Outcome::Kept},
      {"init reply: wrong types once", init, {Mode::WrongTypes, 0, 0, 1}, Outcome::Delivered},
      {"init reply: deep nesting", init, {Mode::DeepNesting}, Outcome::Kept},
  };
}

TEST(AnalyticsDelivery, EveryFaultModeDeliversKeepsOrDropsAndLosesNothing) {
  const auto modes = Modes();
  // The rows are independent games against their own services; running them side by side keeps
  // the wall time to that of the slowest few.
  std::vector<std::future<Tally>> running;
  for (size_t i = 0; i < modes.size(); ++i)
    running.push_back(std::async(std::launch::async, RunMode, std::cref(modes[i]), static_cast<int>(i)));
  std::ostringstream table;
  table << "| fault mode | built | delivered | kept | dropped | lost | kept, then delivered by the next run | "
           "duplicates |\n|---|---:|---:|---:|---:|---:|---:|---:|\n";
  for (size_t i = 0; i < modes.size(); ++i) {
    const ModeCase& c = modes[i];
    const Tally t = running[i].get();
    SCOPED_TRACE(c.name);
    table << "| " << c.name << " | " << t.built << " | " << t.delivered << " | " << t.kept << " | " << t.dropped
          << " | " << t.lost << " | " << t.keptThenDelivered << " | " << t.duplicates << " |\n";
    EXPECT_GT(t.built, 0) << t.log.substr(0, 4000);
    EXPECT_EQ(t.lost, 0) << t.log.substr(0, 4000);
    EXPECT_EQ(t.keptThenDelivered, t.kept) << "every kept payload arrives with the next run";
    switch (c.expected) {
      case Outcome::Delivered: EXPECT_EQ(t.delivered, t.built) << Name(c.expected); break;
      case Outcome::Kept: EXPECT_EQ(t.kept, t.built) << Name(c.expected); break;
      case Outcome::Dropped:
        // A payload whose refusal had not come back when the game quit (a machine loaded enough
        // that the last answer takes longer than the quit's wait) is kept, and the checks above
        // see it delivered by the next run; every refusal that did arrive dropped its payload.
        EXPECT_GT(t.dropped, 0) << Name(c.expected);
        EXPECT_EQ(t.dropped + t.kept, t.built) << Name(c.expected);
        EXPECT_EQ(t.warnings, t.dropped) << "each refusal is logged once, as a warning with its status";
        break;
    }
  }
  std::printf("%s", table.str().c_str());
  if (const char* file = std::getenv("BOLT_DELIVERY_TABLE")) std::ofstream(file) << table.str();
}

// SIGKILL at random points while a service fails every second data post: everything the killed
// runs queued (what the service refused, what the queue file held) arrives once a healthy
// service is back; a payload may arrive twice only when a kill fell between its delivery and
// the record of it.
TEST(AnalyticsDelivery, KillsAtRandomPointsLoseNothingTheRunsQueued) {
  const fs::path dir = FreshDir("kills");
  const fs::path data = dir / "data";
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::set<int64_t> mustArrive;
  std::map<int64_t, int> arrivals;
  collector::FaultOptions failing;
  failing.failEvery = 2;
  Service flaky(dir / "flaky", failing);
  for (int run = 0; run < 3; ++run) {
    Game game(data, flaky.Url(), 1e6);  // runs until killed
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1500, 4000)(random)));
    EXPECT_EQ(game.Stop(SIGKILL), -1);
    for (const auto& request : QueueFile(data)) mustArrive.insert(OrderOf(request.value("data", "")));
  }
  flaky.server->Stop();
  for (const auto& seen : flaky.server->Seen())
    if (!IsStartupKind(seen.kind) && !seen.stored) mustArrive.insert(seen.order);
  for (const auto& p : flaky.All())
    if (!IsStartupKind(p.kind)) ++arrivals[OrderOf(p.body)];
  ASSERT_FALSE(mustArrive.empty()) << GameLog(data);

  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // see RunMode
  Service healthy(dir / "healthy");
  ASSERT_EQ(RunGame(data, healthy.Url(), 6.0), 0);
  for (const auto& p : healthy.All())
    if (!IsStartupKind(p.kind)) ++arrivals[OrderOf(p.body)];
  int64_t missing = 0, duplicates = 0;
  std::string missingOrders;
  for (const int64_t order : mustArrive) {
    if (arrivals.count(order)) continue;
    ++missing;
    missingOrders += " " + std::to_string(order);
  }
  for (const auto& [order, n] : arrivals) duplicates += n > 1 ? n - 1 : 0;
  std::printf("kills: %zu payloads queued by killed runs, %lld missing, %lld duplicates\n", mustArrive.size(),
              static_cast<long long>(missing), static_cast<long long>(duplicates));
  EXPECT_EQ(missing, 0) << "orders" << missingOrders;
  if (missing == 0) fs::remove_all(dir);
}

// A backlog far larger than a quit can send: the quit still ends within the grace plus a little,
// and what was not confirmed by then is in the file for the next run.
TEST(AnalyticsDelivery, QuitWithTwentyThousandQueuedEndsInTimeAndKeepsTheRest) {
  constexpr int kQueued = 20000;
  constexpr int64_t kFirstSeedOrder = 1000000000;
  const fs::path dir = FreshDir("backlog");
  const fs::path data = dir / "data";
  fs::create_directories(data);
  {
    json queue = json::array();
    for (int i = 0; i < kQueued; ++i) {
      json body = {{"platform", "android"}, {"user_id", "seed-user"}, {"order", kFirstSeedOrder + i},
                   {"type", "seeded"},      {"level", "1"},          {"custom_data", std::string(600, 'p')}};
      queue.push_back({{"url", ""}, {"data", body.dump()}, {"tryCount", 0}, {"lastTryTS", 0},
                       {"userId", "seed-user"}, {"requestType", 5}});
    }
    std::ofstream(data / "MIRSK_REQUEST_QUEUE") << json{{"queue", queue}}.dump();
  }
  Service svc(dir / "service");
  Game game(data, svc.Url(), 600.0);
  // Let it start and send for a while, then quit as a user would.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (CountInLog(data, "AnalyticsManager: Wexo initialised") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto quitStart = std::chrono::steady_clock::now();
  EXPECT_EQ(game.Stop(SIGTERM), 0);
  const double quitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - quitStart).count();

  std::set<int64_t> delivered, kept;
  for (const auto& p : svc.All())
    if (const int64_t order = OrderOf(p.body); order >= kFirstSeedOrder) delivered.insert(order);
  for (const auto& request : QueueFile(data))
    if (const int64_t order = OrderOf(request.value("data", "")); order >= kFirstSeedOrder && !delivered.count(order))
      kept.insert(order);
  const int64_t lost = kQueued - static_cast<int64_t>(delivered.size() + kept.size());
  std::printf("quit with %d queued: %.2f s to exit, %zu delivered, %zu kept, %lld lost\n", kQueued, quitSeconds,
              delivered.size(), kept.size(), static_cast<long long>(lost));
  EXPECT_EQ(lost, 0);
  EXPECT_GT(kept.size(), 0u);
  // The engine's grace is 2 s; the rest is writing the file (16 MB) once. The sanitizers make that
  // several times slower, and on a two-core machine running other tests beside this one the game
  // gets only part of a core (measured: 4.5 s alone on two cores, 10.6 s beside three other
  // tests). The sanitizer bound therefore only catches a stall; Release holds the real one.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  constexpr double kAllowedSeconds = 30.0;
#else
  constexpr double kAllowedSeconds = 3.0;
#endif
#else
  constexpr double kAllowedSeconds = 3.0;
#endif
  EXPECT_LT(quitSeconds, kAllowedSeconds);
  fs::remove_all(dir);
}

// Files that cannot be used (deep nesting that would exhaust the stack, garbage, half-written
// temporaries of a killed save) neither crash the game nor stay in its way: each is moved aside
// once, reported once with the user id, and the run goes on with fresh files.
TEST(AnalyticsDelivery, UnreadableFilesAreMovedAsideAndReportedOnceWithTheUserId) {
  const fs::path dir = FreshDir("files");
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  std::ofstream(data / "MIRSK_REQUEST_QUEUE") << R"({"queue":)" << deep << "}";
  std::ofstream(data / "WEXO_REMOTE_DATA") << R"({"configs":)" << deep << "}";
  std::ofstream(data / "prefs.sqlite3") << std::string(4096, 'g');
  for (const char* stale : {".MIRSK_REQUEST_QUEUE.tmp-AbC123", ".WEXO_REMOTE_DATA.tmp-XyZ789"})
    std::ofstream(data / stale) << "half a file";

  Service svc(dir / "service");
  ASSERT_EQ(RunGame(data, svc.Url(), 4.0), 0) << GameLog(data).substr(0, 4000);
  auto reports = [&] {
    std::vector<json> out;
    for (const auto& p : svc.All()) {
      const json body = json::parse(p.body);
      if (body.value("type", "") == "json_convert_error") out.push_back(body);
    }
    return out;
  };
  const auto first = reports();
  ASSERT_EQ(first.size(), 2u) << GameLog(data).substr(0, 4000);
  for (const json& report : first) EXPECT_FALSE(report["user_id"].get<std::string>().empty());

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(data)) names.insert(entry.path().filename().string());
  auto asideOf = [&](const std::string& name) {
    return std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(name + ".corrupt-"); });
  };
  EXPECT_EQ(asideOf("MIRSK_REQUEST_QUEUE"), 1);
  EXPECT_EQ(asideOf("WEXO_REMOTE_DATA"), 1);
  EXPECT_EQ(asideOf("prefs.sqlite3"), 1);
  EXPECT_FALSE(names.count(".MIRSK_REQUEST_QUEUE.tmp-AbC123"));
  EXPECT_FALSE(names.count(".WEXO_REMOTE_DATA.tmp-XyZ789"));
  EXPECT_GT(StoredInt(data, "WEXO_ORDER", 0), 1) << "the fresh preferences store keeps progress";

  ASSERT_EQ(RunGame(data, svc.Url(), 3.0), 0);
  EXPECT_EQ(reports().size(), 2u) << "reported once, not at every launch";
  fs::remove_all(dir);
}

}  // namespace
