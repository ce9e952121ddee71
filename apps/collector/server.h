#pragma once
// The collection service: checks, stores and answers the game's analytics posts on 127.0.0.1.
//
// For each of the nine endpoints, in this order: the optional delay; "x-app-id" must equal the
// configured id and "x-authorization" the lower-case hex HMAC-SHA256 of the exact body (else 401);
// the body must fit the size cap (else 413) and be a JSON object (else 400); a data post may then
// be faulted on purpose (not stored); otherwise the payload is stored and answered: USER and INIT
// from the config, everything else with "{}".

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "apps/collector/config.h"
#include "apps/collector/endpoints.h"
#include "apps/collector/store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace collector {

/// The application id accepted unless configured otherwise: the game's shipped id.
inline constexpr std::string_view kDefaultAppId = "boltdrift-dev";

/// Deliberate failures for testing clients. Data posts ("/v2/data/*") that pass the checks are
/// numbered 1, 2, ...; a faulted post is not stored.
struct FaultOptions {
  int failEvery = 0;    ///< answer failStatus to every N-th data post; 0 = never
  int failStatus = 500;  ///< HTTP status of those answers
  int dropEvery = 0;    ///< close the connection without an answer on every N-th data post; 0 = never
  int delayMs = 0;      ///< wait this long (ms) before every answer
};

/// A hostile answer for one endpoint, for checking how clients survive it. The request passes the
/// id and signature checks first; a faulted request is not stored (Slow stores and answers as
/// usual, after the delay).
struct EndpointFault {
  enum class Mode {
    Status,       ///< answer `status` (4xx, 5xx, 3xx without a Location) with a JSON error body
    Stall,        ///< accept and never answer (until the server stops)
    Garbage,      ///< 200 with a body that is not JSON
    WrongTypes,   ///< 200 with a JSON object whose fields have the wrong types
    DeepNesting,  ///< 200 with ~200 KB of nested arrays
    Drop,         ///< close the connection without an answer
    Slow,         ///< wait `delayMs`, then handle normally
  };
  Mode mode = Mode::Status;
  int status = 500;
  int delayMs = 0;
  /// Only the first `count` requests of the endpoint are faulted; 0 = all of them.
  int count = 0;
};

/// One request the server saw (faulted or not), for accounting in tests.
struct SeenRequest {
  std::string kind;
  int64_t order = 0;  ///< the payload's "order"; 0 when it has none
  int status = 0;     ///< status answered; 0 when none was sent (stall, drop)
  bool stored = false;
};

struct ServerOptions {
  std::string appId = std::string(kDefaultAppId);
  std::string secret;                ///< key of the signatures; never logged
  size_t maxBodyBytes = 1 << 20;     ///< larger bodies are refused with 413
  FaultOptions faults;
  CollectorConfig config;
  /// Fixed answers (status, body) for "USER", "INIT" or "OPEN", replacing the configured ones; for
  /// checking how clients take unusual answers. The payload is stored as usual.
  std::map<std::string, std::pair<int, std::string>, std::less<>> startupAnswers;
  /// Hostile answers by kind ("USER", "EVENT", ...); checked before the other fault options.
  std::map<std::string, EndpointFault, std::less<>> endpointFaults;
  std::function<void(std::string_view)> log;  ///< one line per request; none when empty. Called from server threads.
};

class Server {
 public:
  /// A stopped server over `store` (not owned; must outlive the server).
  Server(ServerOptions options, Store& store);
  /// Stops the server if it is running.
  ~Server();

  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Listens on 127.0.0.1:`port` (0 = a free port) and serves in a background thread. False when
  /// the port cannot be bound or the server already runs. Ignores SIGPIPE for the process, so a
  /// client that goes away mid-answer cannot end it.
  bool Start(int port);

  /// The port listened on; 0 while stopped.
  int Port() const { return port_; }

  /// Stops listening, cuts short any fault delay and waits for the serving thread. Idempotent.
  void Stop();

  /// Every request that passed the id and signature checks, in arrival order.
  std::vector<SeenRequest> Seen() const;

 private:
  void Handle(const Endpoint& endpoint, const httplib::Request& request, httplib::Response& response);
  void Delay();
  void Wait(int ms);
  /// True when the endpoint's fault was applied (the answer is then set or withheld).
  bool ApplyFault(const Endpoint& endpoint, const httplib::Request& request, httplib::Response& response);
  void Record(SeenRequest seen);
  void Log(std::string_view line) const;

  ServerOptions options_;
  Store& store_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int64_t> dataPosts_{0};
  mutable std::mutex seenMutex_;
  std::vector<SeenRequest> seen_;
  std::map<std::string, int, std::less<>> faultHits_;  // guarded by seenMutex_
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
};

}  // namespace collector
