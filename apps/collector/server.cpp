/*
 * Runs an HTTP server on a background thread and puts each POST through one pipeline in Handle:
 * authenticate, parse, maybe fault, store, answer. Start registers a route per endpoint, binds,
 * then launches the listener; Stop wakes waiting handlers, ends the listener and joins it.
 * Handlers can run concurrently, so the seen list and per-kind hit counts share seenMutex_, the
 * data post counter is atomic, and stopMutex_ guards the flag that ends delays and stalls. A
 * marker header on the response tells the logger and the request record that the answer was
 * withheld.
 */
#include "apps/collector/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <exception>

#include "apps/collector/detail/connection_drop.h"
#include "engine/net/hmac.h"

namespace collector {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kDroppedMarker = "X-Collector-Dropped";

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Answer(httplib::Response& response, int status, const std::string& json) {
  response.status = status;
  response.set_content(json, "application/json");
}

void Refuse(httplib::Response& response, int status, std::string_view reason) {
  Answer(response, status, nlohmann::ordered_json{{"error", reason}}.dump());
}

// The single value of a header that must appear exactly once; nullopt when absent or repeated.
std::optional<std::string> SingleHeader(const httplib::Request& request, const char* name) {
  // get_header_value returns just the first match, so without this count a second, conflicting
  // value would be ignored silently.
  if (request.get_header_value_count(name) != 1) return std::nullopt;
  return request.get_header_value(name);
}

// Testing `every > 0` first turns the fault off at 0 and avoids a modulo by zero.
bool Every(int64_t number, int every) { return every > 0 && number % every == 0; }

}  // namespace

Server::Server(ServerOptions options, Store& store) : options_(std::move(options)), store_(store) {}

Server::~Server() { Stop(); }

bool Server::Start(int port) {
  // Assigning to a thread that is still joinable would terminate the process, so a second Start
  // must leave here.
  if (thread_.joinable()) return false;
  std::signal(SIGPIPE, SIG_IGN);
  {
    std::lock_guard lock(stopMutex_);
    stopping_ = false;
  }
  http_ = std::make_unique<httplib::Server>();
  http_->set_payload_max_length(options_.maxBodyBytes);
  // Idle keep-alive connections hold a worker until this passes, and Stop() waits for workers.
  http_->set_keep_alive_timeout(1);
  // libcurl silently resends a request whose reused connection closes without an answer, which
  // would hide a drop from the client; one request per connection makes every drop visible.
  if (options_.faults.dropEvery > 0) http_->set_keep_alive_max_count(1);
  // cpp-httplib's default adds SO_REUSEPORT, which would let a second collector share the port.
  http_->set_socket_options([](int sock) {
    // SO_REUSEADDR lets a restarted collector bind its port while old connections are still in
    // TIME_WAIT.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // The handlers keep a reference to the table entry, so kEndpoints has to outlive the server.
  for (const Endpoint& endpoint : kEndpoints) {
    http_->Post(std::string(endpoint.path), [this, &endpoint](const httplib::Request& request, httplib::Response& response) {
      Handle(endpoint, request, response);
    });
  }
  http_->set_exception_handler([this](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The exception text goes to the log alone; the client gets a generic message.
    Log(request.method + " " + request.path + " failed: " + what);
    Refuse(response, 500, "internal error");
  });
  http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    if (response.has_header(kDroppedMarker)) return;  // logged when it was dropped
    std::string line = request.method + " " + request.path + " " + std::to_string(response.status) + " (" +
                       std::to_string(request.body.size()) + " bytes)";
    if (response.status != 200) line += " " + response.body;
    Log(line);
  });

  // Binding happens before the thread starts, so a port in use is reported by Start itself and the
  // chosen port is known when port is 0.
  const int bound = port == 0 ? http_->bind_to_any_port(kHost) : (http_->bind_to_port(kHost, port) ? port : -1);
  if (bound <= 0) {
    http_.reset();
    return false;
  }
  port_ = bound;
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // stop() is ignored until the listen loop runs, so Start returns only once it does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!http_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return http_->is_running();
}

void Server::Stop() {
  {
    // The flag changes under the mutex so that a handler between testing it and going to sleep
    // cannot miss the notification. The listener thread uses http_, which is why the join comes
    // before the reset.
    std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
  port_ = 0;
}

void Server::Delay() { Wait(options_.faults.delayMs); }

void Server::Wait(int ms) {
  if (ms <= 0) return;
  std::unique_lock lock(stopMutex_);
  // The predicate ignores spurious wake-ups and returns at once when the server is already
  // stopping.
  stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

std::vector<SeenRequest> Server::Seen() const {
  std::lock_guard lock(seenMutex_);
  return seen_;
}

void Server::Record(SeenRequest seen) {
  std::lock_guard lock(seenMutex_);
  seen_.push_back(std::move(seen));
}

bool Server::ApplyFault(const Endpoint& endpoint, const httplib::Request& request, httplib::Response& response) {
  const auto found = options_.endpointFaults.find(endpoint.kind);
  if (found == options_.endpointFaults.end()) return false;
  const EndpointFault& fault = found->second;
  {
    // With count 2, hits 1 and 2 are faulted and hit 3 returns false, so it is handled normally.
    // The tally is not reset by Stop, so it carries over a restart.
    std::lock_guard lock(seenMutex_);
    const int hits = ++faultHits_[std::string(endpoint.kind)];
    if (fault.count > 0 && hits > fault.count) return false;
  }
  using Mode = EndpointFault::Mode;
  switch (fault.mode) {
    case Mode::Status:
      Refuse(response, fault.status, "injected fault");
      return true;
    case Mode::Stall:
      // 86,400,000 ms still fits an int; in practice the stop signal ends the wait, which lets the
      // worker finish and Stop join.
      Wait(24 * 3600 * 1000);  // until Stop()
      detail::ShutdownConnection(request.local_port, request.remote_port);
      response.set_header(kDroppedMarker, "1");
      return true;
    case Mode::Garbage:
      Answer(response, 200, "<html>not json at all");
      return true;
    case Mode::WrongTypes:
      Answer(response, 200,
             R"({"user_id":12345,"compliance_content":"none","country_code":[],"is_first_open":"yes",)"
             R"("configs":"notalist","user_tag":7,"ab_test_id":false,"update_ab":"no","is_debug":0})");
      return true;
    case Mode::DeepNesting: {
      constexpr size_t kDepth = 100000;  // ~200 KB
      Answer(response, 200, R"({"user_id":"deep","configs":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}");
      return true;
    }
    case Mode::Drop:
      detail::ShutdownConnection(request.local_port, request.remote_port);
      response.set_header(kDroppedMarker, "1");
      return true;
    case Mode::Slow:
      // Returning false sends the request on through Handle, so it is still counted, stored and
      // answered.
      Wait(fault.delayMs);
      return false;
  }
  return false;
}

void Server::Log(std::string_view line) const {
  if (options_.log) options_.log(line);
}

void Server::Handle(const Endpoint& endpoint, const httplib::Request& request, httplib::Response& response) {
  Delay();
  if (request.body.size() > options_.maxBodyBytes) return Refuse(response, 413, "body too large");

  const auto appId = SingleHeader(request, "x-app-id");
  if (!appId || !engine::crypto::ConstantTimeEquals(*appId, options_.appId)) {
    return Refuse(response, 401, "unknown application id");
  }
  const auto signature = SingleHeader(request, "x-authorization");
  // The HMAC covers the raw bytes, before parsing, because re-serialised JSON could differ in
  // spacing or key order and no longer match.
  const std::string expected = engine::crypto::HmacSha256Hex(options_.secret, request.body);
  if (!signature || !engine::crypto::ConstantTimeEquals(*signature, expected)) {
    return Refuse(response, 401, "signature does not match the body");
  }

  // With exceptions turned off, malformed input comes back as a discarded value and gets a 400; a
  // throw would end in the exception handler as a 500.
  const nlohmann::json payload = nlohmann::json::parse(request.body, nullptr, false);
  if (payload.is_discarded()) return Refuse(response, 400, "body is not valid JSON");
  if (!payload.is_object()) return Refuse(response, 400, "body is not a JSON object");

  SeenRequest seen{std::string(endpoint.kind), 0, 0, false};
  if (const auto order = payload.find("order"); order != payload.end() && order->is_number_integer())
    seen.order = order->get<int64_t>();
  // Records the request on whichever return follows. It holds references, so later changes to
  // `seen` and `response` are picked up, and it must be declared after `seen` so that it is
  // destroyed first. A withheld answer keeps status 0.
  struct RecordOnExit {
    Server& server;
    SeenRequest& seen;
    httplib::Response& response;
    ~RecordOnExit() {
      if (!response.has_header(kDroppedMarker)) seen.status = response.status;
      server.Record(std::move(seen));
    }
  } recordOnExit{*this, seen, response};
  if (ApplyFault(endpoint, request, response)) return;

  if (endpoint.isData) {
    // Each post gets its own number even when handlers overlap. With dropEvery 2 and failEvery 3,
    // post 3 fails and post 6 is dropped, because the drop is tested first. Posts already answered
    // or cut off by ApplyFault take no number.
    const int64_t number = ++dataPosts_;
    if (Every(number, options_.faults.dropEvery)) {
      Log(request.method + " " + request.path + " dropped on purpose (data post " + std::to_string(number) + ")");
      detail::ShutdownConnection(request.local_port, request.remote_port);
      response.set_header(kDroppedMarker, "1");  // never reaches the client; keeps the log honest
      return;
    }
    if (Every(number, options_.faults.failEvery)) return Refuse(response, options_.faults.failStatus, "injected fault");
  }

  const int64_t now = NowMs();
  store_.Add(endpoint.kind, now, request.body);  // a storage failure becomes a 500 via the exception handler
  // Set only once Add has returned, so an insert that throws leaves the record marked as not
  // stored.
  seen.stored = true;
  // A fixed answer returns before the USER branch, so the device is not registered and a later
  // normal request can still count as its first.
  if (auto fixed = options_.startupAnswers.find(endpoint.kind); fixed != options_.startupAnswers.end())
    return Answer(response, fixed->second.first, fixed->second.second);

  if (endpoint.kind == "USER") {
    const auto idfv = payload.find("idfv");
    // Clients whose idfv is missing or not a string fall back to the same id, so they share one
    // devices row and only the first of them is new.
    const std::string deviceId = (idfv != payload.end() && idfv->is_string()) ? idfv->get<std::string>() : "";
    const bool firstSeen = store_.RegisterDevice(deviceId, now);
    return Answer(response, 200, options_.config.UserResponse(deviceId, firstSeen).dump());
  }
  if (endpoint.kind == "INIT") return Answer(response, 200, options_.config.InitResponse().dump());
  Answer(response, 200, "{}");
}

}  // namespace collector
