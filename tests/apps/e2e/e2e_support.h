#pragma once
// The real game executable, headless on the virtual clock, against in-process collection
// services: starting, stopping and killing it, and reading what it left in its data folder.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/collector/config.h"
#include "apps/collector/server.h"
#include "apps/collector/store.h"

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

inline constexpr const char* kSecret = "boltdrift-dev-secret";  // the development default on both sides

inline fs::path FreshDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("bolt-e2e-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline std::string AppIdOfTheGame() {
  std::ifstream in(std::string(BOLT_ASSETS_DIR) + "/resources/WexoSettings.json");
  json j = json::parse(in);
  return j.value("AppID", "");
}

/// A collection service on a free port with its own database; `tweak` may add faults.
struct Service {
  explicit Service(const fs::path& dir, collector::FaultOptions faults = {},
                   const std::function<void(collector::ServerOptions&)>& tweak = {})
      : store((fs::create_directories(dir), dir / "collector.sqlite3")) {
    collector::ServerOptions o;
    o.appId = AppIdOfTheGame();
    o.secret = kSecret;
    o.faults = faults;
    o.config = collector::CollectorConfig::FromFile(fs::path(BOLT_ASSETS_DIR) / "collector/collector-config.json");
    if (tweak) tweak(o);
    server = std::make_unique<collector::Server>(o, store);
    EXPECT_TRUE(server->Start(0));
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }
  std::vector<collector::StoredPayload> All() const { return store.All(); }
  collector::Store store;
  std::unique_ptr<collector::Server> server;
};

/// A started game process; waits for it (or kills it) when it goes.
class Game {
 public:
  Game(const fs::path& data, const std::string& collectorUrl, double seconds,
       const std::vector<std::pair<std::string, std::string>>& env = {}) {
    fs::create_directories(data);
    const std::string secs = std::to_string(seconds);
    const std::string log = (data / "game.log").string();
    pid_ = fork();
    if (pid_ == 0) {
      unsetenv("BOLTDRIFT_APP_SECRET");
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(BOLTDRIFT_EXE, BOLTDRIFT_EXE, "--headless", "--virtual-time", "--seconds", secs.c_str(), "--data-dir",
            data.c_str(), "--collector", collectorUrl.c_str(), "--log-file", log.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Game() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  pid_t Pid() const { return pid_; }
  /// Waits for the exit; the exit status, or -1 when it ended by a signal.
  int Wait() {
    if (!status_) {
      int st = 0;
      waitpid(pid_, &st, 0);
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return *status_;
  }
  /// Sends `signal` (SIGKILL, SIGTERM) and waits.
  int Stop(int signal) {
    kill(pid_, signal);
    return Wait();
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

/// Runs the game as a user would until it quits by itself; returns its exit status.
inline int RunGame(const fs::path& data, const std::string& collectorUrl, double seconds,
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
  return Game(data, collectorUrl, seconds, env).Wait();
}

inline std::vector<std::string> Kinds(const std::vector<collector::StoredPayload>& all) {
  std::vector<std::string> k;
  for (auto& p : all) k.push_back(p.kind);
  return k;
}

inline std::string GameLog(const fs::path& data) {
  std::ifstream in(data / "game.log");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Lines of the game log that contain `part`.
inline int CountInLog(const fs::path& data, const std::string& part) {
  std::ifstream in(data / "game.log");
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

/// The requests of the queue file (empty when there is none).
inline std::vector<json> QueueFile(const fs::path& data) {
  std::ifstream in(data / "MIRSK_REQUEST_QUEUE");
  if (!in) return {};
  const json saved = json::parse(in, nullptr, false);
  if (!saved.is_object() || !saved.contains("queue")) return {};
  return saved["queue"].get<std::vector<json>>();
}

/// The "order" of a payload body; 0 when it has none.
inline int64_t OrderOf(const std::string& body) {
  const json j = json::parse(body, nullptr, false);
  return j.is_object() && j.contains("order") && j["order"].is_number_integer() ? j["order"].get<int64_t>() : 0;
}

/// An integer preference of the game's store; `fallback` when absent.
inline int64_t StoredInt(const fs::path& data, const std::string& key, int64_t fallback) {
  sqlite3* db = nullptr;
  int64_t value = fallback;
  if (sqlite3_open_v2((data / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

}  // namespace e2e
