#include "engine/net/http_system.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace engine::net {

namespace {

std::shared_ptr<HttpClient> MakeClient(HttpClientOptions options) {
  auto client = std::make_shared<HttpClient>(options);
  // A throwing completion callback is logged like any other callback's exception; what else the
  // client reports (libcurl failures) is an error line.
  client->SetErrorSink([](std::string_view text) {
    if (text.find(" threw ") != std::string_view::npos)
      Log::Exception("HttpCallbackError", text, "HttpSystem");
    else
      Log::Error(text);
  });
  return client;
}

}  // namespace

HttpSystem::HttpSystem(HttpClientOptions options) : client_(MakeClient(options)) {}

HttpSystem& HttpSystem::Get() {
  Engine& engine = Engine::Current();
  if (HttpSystem* system = engine.GetSubsystem<HttpSystem>()) return *system;
  return engine.AddSubsystem<HttpSystem>();
}

std::shared_ptr<HttpClient> HttpSystem::NewClient(HttpClientOptions options) {
  std::shared_ptr<HttpClient> client = MakeClient(options);
  extra_.push_back(client);
  return client;
}

size_t HttpSystem::InFlight() const {
  size_t count = client_->InFlight();
  for (const auto& weak : extra_)
    if (auto client = weak.lock()) count += client->InFlight();
  return count;
}

void HttpSystem::OnFrameBegin() {
  // Hold each client while it polls: a completion callback may drop the owner's last reference.
  const std::shared_ptr<HttpClient> shared = client_;
  shared->Poll();
  // Index loop: a callback may add a client (push_back would invalidate iterators).
  for (size_t i = 0; i < extra_.size(); ++i)
    if (auto client = extra_[i].lock()) client->Poll();
  extra_.erase(std::remove_if(extra_.begin(), extra_.end(), [](const auto& weak) { return weak.expired(); }),
               extra_.end());
}

}  // namespace engine::net
