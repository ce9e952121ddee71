#pragma once
// The SDK's HTTP client, polled at the start of every frame by the engine.
// No compatibility promise.

#include "engine/core/engine.h"
#include "engine/net/http_client.h"

namespace WexoSDK::detail {

class HttpPump : public engine::Subsystem {
 public:
  /// The pump of `engine`, added on first use.
  static HttpPump& Of(engine::Engine& engine);

  engine::net::HttpClient& Client() { return client_; }

  void OnFrameBegin() override { client_.Poll(); }
  // Quitting waits for what was handed over; a virtual-clock run paces at real time meanwhile.
  bool KeepsQuitOpen() const override { return client_.InFlight() > 0; }
  bool WantsRealtimePacing() const override { return client_.InFlight() > 0; }

 private:
  engine::net::HttpClient client_;
};

}  // namespace WexoSDK::detail
