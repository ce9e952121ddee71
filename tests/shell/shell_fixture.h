#pragma once
// A game-shell world for tests: an engine on the virtual clock (60 frames per second, the game's
// target) with the game's assets or a test's own, a fresh data folder, the component types of the
// start-up scene registered, captured log lines, and the process-wide state of the level
// lifecycle, the studio SDK and the publisher stand-in reset around each test.

#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/utilities/register_components.h"
#include "shell/ui/register_components.h"
#include <nlohmann/json.hpp>

#include "framework/analytics/register_components.h"
#include "game/register_components.h"
#include "partners/olvanta/olvanta.h"
#include "partners/olvanta/olvanta_ui.h"
#include "partners/olvanta/register_components.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "qa/debug_console/debug_console_controller.h"
#include "shell/register_components.h"
#include "wexosdk/register_components.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "tests/support/level_lifecycle.h"

namespace shell_test {

using TempFolder = bolt_test::TempFolder;

inline void ResetProcessState() {
  bolt_test::ClearLevelLifecycle();
  OlvantaSDK::Olvanta::ClearSent();
  OlvantaSDK::OlvantaUI::isSDKReady = false;
}

/// One payload the studio SDK queued: its kind and its JSON body.
struct StudioReport {
  WexoSDK::WexoRequest::RequestType kind;
  nlohmann::json body;
  /// The body's custom_data parsed as a JSON object (empty when it is not one).
  nlohmann::json CustomData() const {
    auto j = nlohmann::json::parse(body.value("custom_data", std::string()), nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
  }
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    engine::Log::SetConsoleEnabled(false);
    logKey_ = engine::Log::MessageReceived().Add([this](const std::string& text, const std::string& context, engine::LogType type) {
      logs.push_back({type, text, context, static_cast<float>(engine::Time::GameTime())});
    });
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 60;
    cfg.dataDir = data_.Path();
    cfg.assetsDir = AssetsDir();
    eng = std::make_unique<engine::Engine>(cfg);
    engine::ui::RegisterComponents(eng->Registry());
    shell::RegisterComponents(eng->Registry());
    Qarv::Vantle::Analytics::RegisterComponents(eng->Registry());
    OlvantaSDK::RegisterComponents(eng->Registry());
    WexoSDK::RegisterComponents(eng->Registry());
    // The level scenes: cameras and effects, pools, the level UI.
    engine::render::RegisterComponents(eng->Registry());
    Qarv::Vantle::Utilities::RegisterComponents(eng->Registry());
    Qarv::Vantle::UI::RegisterComponents(eng->Registry());
    eng->Registry().Add<DebugConsoleController>("DebugConsoleController");  // named by the level systems
    // The puzzle on the level scenes: physics, sounds and the gameplay components.
    engine::physics::Install(*eng);
    engine::audio::RegisterComponents(eng->Registry());
    game::RegisterComponents(eng->Registry());
    WexoSDK::Wexo::ResetSdk();
  }
  void TearDown() override {
    WexoSDK::Wexo::ResetSdk();
    eng.reset();
    engine::Log::MessageReceived().Remove(logKey_);
    engine::Log::SetConsoleEnabled(true);
    ResetProcessState();
  }

  /// Where the engine finds scenes and resources; the game's own by default.
  virtual std::filesystem::path AssetsDir() const { return BOLT_ASSETS_DIR; }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng->Step();
  }
  /// A new active object holding a fresh T.
  template <class T>
  T* Make(const std::string& name) {
    return eng->world().CreateObject(name)->AddComponent<T>();
  }

  /// The studio SDK component on its "Wexo" object, started by hand; with `initialised` its
  /// start-up counts as finished (no requests are made). Its log monitoring is off, so that
  /// the queue holds only what the game reported.
  WexoSDK::Wexo* AddStudioSdk(bool initialised) {
    auto* sdk = Make<WexoSDK::Wexo>(WexoSDK::Wexo::OBJECT_NAME);
    sdk->initManually = true;
    engine::Log::MessageReceived().Remove(sdk, &WexoSDK::Wexo::HandleLog);
    WexoSDK::Wexo::isInitStarted = initialised;
    WexoSDK::Wexo::isInit = initialised;
    return sdk;
  }
  /// The progression and event payloads the studio SDK has queued, oldest first.
  static std::vector<StudioReport> StudioReports() {
    using Kind = WexoSDK::WexoRequest::RequestType;
    std::vector<StudioReport> out;
    for (const auto& r : WexoSDK::RequestQueueSystem::requestQueue)
      if (r.requestType == Kind::PROGRESSION || r.requestType == Kind::EVENT)
        out.push_back({r.requestType, nlohmann::json::parse(r.data, nullptr, false)});
    return out;
  }

  struct Line {
    engine::LogType type;
    std::string text;
    std::string context;
    float gameTime;
  };
  /// The captured lines containing `needle`.
  std::vector<Line> LinesWith(const std::string& needle) const {
    std::vector<Line> out;
    for (const auto& l : logs)
      if (l.text.find(needle) != std::string::npos) out.push_back(l);
    return out;
  }
  bool Logged(const std::string& needle) const { return !LinesWith(needle).empty(); }

  std::vector<Line> logs;
  const std::filesystem::path& DataDir() const { return data_.Path(); }
  std::unique_ptr<engine::Engine> eng;

 private:
  TempFolder data_;
  engine::SubscriberKey logKey_;
};

}  // namespace shell_test
