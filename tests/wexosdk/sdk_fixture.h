#pragma once
// An SDK world for the network and queue: an engine, the SDK component on its "Wexo" object
// (started by hand, its log hook off), a recording device controller, and the log lines seen.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/wexosdk/recording_controller.h"
#include "tests/wexosdk/wexo_fixture.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_network.h"

namespace wexo_test {

class SdkFixture : public WexoFixture {
 protected:
  void SetUp() override {
    WexoFixture::SetUp();
    WexoSDK::Wexo::ResetSdk();
    logKey_ = engine::Log::MessageReceived().Add(
        [this](const std::string& text, const std::string&, engine::LogType kind) {
          logs_.push_back(text);
          kinds_.push_back(kind);
        });
    host_ = engine_.world().CreateObject("Wexo")->AddComponent<WexoSDK::Wexo>();
    host_->initManually = true;
    // Most tests look at the queue itself; a log report in it would only be in the way.
    engine::Log::MessageReceived().Remove(host_, &WexoSDK::Wexo::HandleLog);
    WexoSDK::Wexo::isInit = true;
    bridgeRecord_ = RegisterRecordingController();
    WexoAndroidPlugin::Init();
  }
  void TearDown() override {
    engine::Log::MessageReceived().Remove(logKey_);
    WexoSDK::Wexo::ResetSdk();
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

  /// Lines that contain `part`.
  int CountLogged(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs_) n += l.find(part) != std::string::npos;
    return n;
  }
  /// True when a line of that kind contains `part`.
  bool LoggedAt(engine::LogType kind, const std::string& part) const {
    for (size_t i = 0; i < logs_.size(); ++i)
      if (kinds_[i] == kind && logs_[i].find(part) != std::string::npos) return true;
    return false;
  }

  WexoSDK::Wexo* host_ = nullptr;
  std::shared_ptr<BridgeRecord> bridgeRecord_;
  std::vector<std::string> logs_;
  std::vector<engine::LogType> kinds_;
  engine::SubscriberKey logKey_;
  /// The posts handed to the device controller.
  const std::vector<BridgePost>& Posts() const { return bridgeRecord_->posts; }
};

}  // namespace wexo_test
