#pragma once
// The engine's HTTP subsystem: one shared client (and any number of clients with their own
// options) polled at the start of every frame.
//
// While a request is in flight, quitting waits for it (bounded by the engine's quit grace time)
// and a virtual-clock run paces its frames at real time, so waits measured in frames mean what
// they mean against a real service.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/http_client.h"

namespace engine::net {

class HttpSystem : public engine::Subsystem {
 public:
  /// A system whose shared client uses `options`.
  explicit HttpSystem(HttpClientOptions options = {});

  /// The system of the running engine, added (with default options) on first use; throws
  /// std::logic_error when no engine exists.
  static HttpSystem& Get();

  /// The shared client; valid as long as this system.
  HttpClient& Client() { return *client_; }

  /// A further client with its own options (time-outs, TLS checks), polled every frame together
  /// with the shared one for as long as the caller holds it. Dropping the last reference aborts
  /// its requests without running their callbacks (see ~HttpClient). Never null.
  std::shared_ptr<HttpClient> NewClient(HttpClientOptions options);

  /// Requests started on any of this system's clients and not finished yet.
  size_t InFlight() const;

  /// Polls every client once (non-blocking) and forgets the ones nobody holds any more.
  void OnFrameBegin() override;
  bool KeepsQuitOpen() const override { return InFlight() > 0; }
  bool WantsRealtimePacing() const override { return InFlight() > 0; }

 private:
  std::shared_ptr<HttpClient> client_;
  std::vector<std::weak_ptr<HttpClient>> extra_;
};

}  // namespace engine::net
