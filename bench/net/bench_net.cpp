// Per-frame costs of the network layer: signing a payload, and Poll() with and without transfers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/hmac.h"
#include "engine/net/http_client.h"

namespace {

void BM_HmacSha256Hex(benchmark::State& state) {
  const std::string body(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(engine::crypto::HmacSha256Hex("boltdrift-dev-secret", body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HmacSha256Hex)->Arg(64)->Arg(1024)->Arg(16384);

void BM_PollIdle(benchmark::State& state) {
  engine::net::HttpClient client;
  for (auto _ : state) client.Poll();
}
BENCHMARK(BM_PollIdle);

// A listener that never accepts: connections complete in the kernel's backlog and the requests
// stay in flight, which is the state Poll() sees every frame while the service is slow.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(fd_, 128) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
      port_ = ntohs(addr.sin_port);
    }
  }
  ~SilentListener() { ::close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v2/data/event"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

void BM_PollInFlight(benchmark::State& state) {
  SilentListener listener;
  engine::net::HttpClient client;
  std::vector<std::shared_ptr<engine::net::HttpRequest>> requests;
  for (int i = 0; i < state.range(0); ++i) {
    requests.push_back(client.Post(listener.Url(), std::string(512, 'x'), {{"Content-Type", "application/json"}}));
  }
  for (int i = 0; i < 100; ++i) client.Poll();  // connect and send before measuring
  for (auto _ : state) client.Poll();
  state.counters["in_flight"] = static_cast<double>(client.InFlight());
}
BENCHMARK(BM_PollInFlight)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
