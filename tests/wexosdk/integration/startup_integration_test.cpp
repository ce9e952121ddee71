// A headless engine readied by the SDK's installer, with the SDK object as the game has it,
// against the collection service in-process: the start-up requests (with the consent dialog),
// then level reports through the desktop controller, then the session at loss of focus.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/collector/config.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/storage/files.h"
#include "partners/wexo_controller/wexo_controller.h"
#include "tests/apps/collector/collector_test_support.h"
#include "wexosdk/register_components.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"

namespace {

using WexoSDK::Wexo;
using WexoSDK::WexoBase;

collector::ServerOptions CollectorOptions() {
  collector::ServerOptions options;
  options.appId = WexoBase::AppID();
  options.secret = WexoBase::AppSecret();
  options.config = collector::CollectorConfig::FromJson(nlohmann::json::parse(R"({
    "user": {"user_id": "player-1", "country_code": "NL",
             "compliance_content": {"header": "Your data", "content": "We count levels.", "tos_text": "Terms",
                                    "pp_text": "Privacy", "ok_text": "OK", "tos_url": "https://example.test/tos",
                                    "pp_url": "https://example.test/pp"}},
    "init": {"configs": [{"key": "level_frequency", "value": "2"}], "user_tag": "NO_TAG"}
  })"));
  return options;
}

class SdkIntegration : public ::testing::Test {
 protected:
  SdkIntegration() {
    engine::EngineConfig config;
    config.assetsDir = BOLT_ASSETS_DIR;
    config.dataDir = data_.Path();
    config.virtualClock = true;
    engine_ = std::make_unique<engine::Engine>(config);
  }
  void SetUp() override {
    Wexo::ResetSdk();
    collector_ = std::make_unique<test::RunningCollector>(CollectorOptions());
    ASSERT_TRUE(collector_->Started());
    WexoBase::SetBaseUrl(collector_->BaseUrl());
    controllerHost_ = WexoSDK::Install(*engine_);
    auto* sdkObject = engine_->world().CreateObject(Wexo::OBJECT_NAME);
    sdk_ = sdkObject->AddComponent<Wexo>();
    sdk_->initManually = true;  // the analytics facade starts it
    sdk_->isEnableCompliancePrompt = true;
    engine_->Step();
    engine_->ReportFocus(true);
  }
  void TearDown() override {
    collector_->Server().Stop();
    Wexo::ResetSdk();
  }

  /// Steps frames until `done` or 15 s of wall time (the collector answers over a real socket).
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine_->Step();
    }
    return true;
  }
  std::vector<std::string> StoredKinds() const {
    std::vector<std::string> kinds;
    for (const auto& p : collector_->Store().All()) kinds.push_back(p.kind);
    return kinds;
  }
  size_t Stored(const std::string& kind) const {
    size_t n = 0;
    for (const auto& k : StoredKinds()) n += k == kind;
    return n;
  }

  test::TempFolder data_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<test::RunningCollector> collector_;
  std::shared_ptr<partners::wexo_controller::WexoControllerHost> controllerHost_;
  Wexo* sdk_ = nullptr;
};

TEST_F(SdkIntegration, StartUpThenLevelReportsThenTheSessionReachTheService) {
  sdk_->Init();
  ASSERT_TRUE(StepUntil([] { return Wexo::IsInit(); }));
  EXPECT_EQ(StoredKinds(), (std::vector<std::string>{"USER", "INIT", "OPEN"}));
  ASSERT_TRUE(controllerHost_->lastDialog);  // the consent dialog was asked for and confirmed
  EXPECT_EQ(controllerHost_->lastDialog->title, "Your data");
  EXPECT_TRUE(sdk_->isComplianceAccepted);
  EXPECT_TRUE(WexoSDK::WexoNetwork::isOpenRequestSuccess);

  Wexo::SendProgressionData(WexoSDK::LevelEvent::Start, "1", WexoSDK::CustomData{});
  Wexo::SendProgressionData(WexoSDK::LevelEvent::Complete, "1", WexoSDK::CustomData{});
  Wexo::SendCustomEvent("level-restarted", "2");
  ASSERT_TRUE(StepUntil([&] { return Stored("PROGRESSION") == 2 && Stored("EVENT") == 1; }));

  engine_->ReportFocus(false);  // the session goes out with everything still queued
  ASSERT_TRUE(StepUntil([&] { return Stored("SESSION") == 1; }));
  // Confirmed requests leave the file once their confirmations are in.
  EXPECT_TRUE(StepUntil([] {
    return engine::Files::ReadAllText(WexoSDK::RequestQueueSystem::QUEUE_DATA_FILE) == R"({"queue":[]})";
  }));

  for (const auto& payload : collector_->Store().All()) {
    if (payload.kind == "USER" || payload.kind == "INIT") continue;
    EXPECT_EQ(nlohmann::json::parse(payload.body)["user_id"], "player-1") << payload.kind;
  }
}

}  // namespace
