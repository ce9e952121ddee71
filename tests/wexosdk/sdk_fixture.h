#pragma once
// An SDK world for the network and queue: an engine, a component to run routines on, links
// recorded instead of the SDK component and the device bridge, and the log lines seen.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/wexosdk/wexo_fixture.h"
#include "wexosdk/detail/sdk_links.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo_logger.h"
#include "wexosdk/wexo_network.h"

namespace wexo_test {

/// Stands in for the SDK component: routines need an owner.
class RoutineHost : public engine::Component {};

struct BridgePost {
  std::string url, body, gameID, auth;
  int32_t tryCount = 0;
  int64_t lastTryTS = 0;
};

class SdkFixture : public WexoFixture {
 protected:
  void SetUp() override {
    WexoFixture::SetUp();
    WexoSDK::WexoNetwork::Reset();
    WexoSDK::RequestQueueSystem::Reset();
    WexoLogger::SetLogModeActive(true);
    host_ = engine_.world().CreateObject("Wexo")->AddComponent<RoutineHost>();
    auto& links = WexoSDK::detail::Links();
    links = {};
    links.isInit = [this] { return isInit_; };
    links.sendProcessQueue = [this](WexoSDK::WexoRequest r) {
      started_.push_back(r);
      host_->StartRoutine(WexoSDK::WexoNetwork::Post(std::move(r)));
    };
    links.wexoPost = [this](const std::string& url, const std::string& body, const std::string& gameID,
                            const std::string& auth, int32_t tryCount, int64_t lastTryTS) {
      bridge_.push_back({url, body, gameID, auth, tryCount, lastTryTS});
    };
    logKey_ = engine::Log::MessageReceived().Add(
        [this](const std::string& text, const std::string&, engine::LogType) { logs_.push_back(text); });
  }
  void TearDown() override {
    engine::Log::MessageReceived().Remove(logKey_);
    WexoSDK::detail::Links() = {};
    WexoLogger::SetLogModeActive(false);
    WexoSDK::RequestQueueSystem::Reset();
    WexoSDK::WexoNetwork::Reset();
    WexoFixture::TearDown();
  }

  /// Steps frames until `done` holds or 10 s of wall time pass (requests go over a real socket).
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine_.Step();
    }
    return true;
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : logs_)
      if (l == line) return true;
    return false;
  }

  RoutineHost* host_ = nullptr;
  bool isInit_ = true;
  std::vector<WexoSDK::WexoRequest> started_;
  std::vector<BridgePost> bridge_;
  std::vector<std::string> logs_;
  engine::SubscriberKey logKey_;
};

}  // namespace wexo_test
