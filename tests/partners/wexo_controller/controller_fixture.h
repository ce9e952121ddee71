#pragma once
// An engine with the native bridge, the desktop controller registered on it, and a scene object
// "Wexo" that records the messages the controller sends back.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/native_bridge.h"
#include "partners/wexo_controller/wexo_controller.h"
#include "tests/engine/http/step_until.h"

namespace wexo_controller_test {

struct Message {
  std::string method, argument;
  bool operator==(const Message&) const = default;
};

/// Stands in for the SDK component: keeps every message it is sent.
class MessageRecorder : public engine::Component {
 public:
  std::vector<Message> received;
  bool OnMessage(std::string_view method, const std::string& argument) override {
    received.push_back({std::string(method), argument});
    return true;
  }
};

class ControllerFixture : public ::testing::Test {
 public:
  static engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.virtualClock = true;
    config.usePreferences = false;
    config.dataDir = std::filesystem::path(::testing::TempDir()) / "wexo-controller-test";
    return config;
  }

 protected:
  void SetUp() override {
    receiver_ = engine_.world().CreateObject("Wexo")->AddComponent<MessageRecorder>();
    logKey_ = engine::Log::MessageReceived().Add(
        [this](const std::string& text, const std::string&, engine::LogType type) { logs_.emplace_back(text, type); });
  }
  void TearDown() override {
    controller_.reset();  // closes its connections, so a test server stops at once
    engine::Log::MessageReceived().Remove(logKey_);
  }

  /// Registers the controller class with `settings` and creates one controller.
  void Create(partners::wexo_controller::ControllerSettings settings = {}) {
    host_ = partners::wexo_controller::RegisterWexoController(engine::device::NativeBridge::Get(), std::move(settings));
    controller_ = engine::device::NativeBridge::Get().Create(partners::wexo_controller::kControllerClass);
    ASSERT_TRUE(controller_);
  }

  std::optional<std::string> Call(std::string_view method, std::vector<engine::device::NativeArg> args = {}) {
    return controller_->Call(method, args);
  }

  /// Steps frames until `done` holds or 10 s of wall time pass (posts go over a real socket).
  bool StepUntil(const std::function<bool()>& done) {
    return http_test::StepUntil(engine_, done);
  }
  bool StepUntilReceived(size_t count = 1) {
    return StepUntil([&] { return receiver_->received.size() >= count; });
  }

  bool LoggedWarningContaining(const std::string& part) const {
    for (const auto& [text, type] : logs_)
      if (type == engine::LogType::Warning && text.find(part) != std::string::npos) return true;
    return false;
  }

  engine::Engine engine_{Config()};
  MessageRecorder* receiver_ = nullptr;
  std::shared_ptr<partners::wexo_controller::WexoControllerHost> host_;
  std::shared_ptr<engine::device::NativeController> controller_;
  std::vector<std::pair<std::string, engine::LogType>> logs_;
  engine::SubscriberKey logKey_;
};

}  // namespace wexo_controller_test
