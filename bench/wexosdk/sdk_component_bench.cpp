// What the SDK component costs per frame in a running game: its every-frame frame-rate check and
// its after-every-frame queue pass, which hands one request a frame to the device controller.
// Measured as a whole engine frame with the component against the same frame without it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/native_bridge.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/monitoring_system.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"

namespace {

using namespace WexoSDK;

constexpr int kQueued = 1000;

/// Takes every post and answers nothing: the cost of a real post lies outside the frame.
class SilentController : public engine::device::NativeController {
 public:
  std::optional<std::string> Call(std::string_view, const std::vector<engine::device::NativeArg>&) override {
    return std::string();
  }
};

class BenchFolder {
 public:
  BenchFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("wexosdk-frame-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

engine::EngineConfig BenchEngineConfig(const std::filesystem::path& dataDir) {
  engine::EngineConfig config;
  config.assetsDir = BOLT_ASSETS_DIR;
  config.dataDir = dataDir;
  config.virtualClock = true;
  return config;
}

void BM_FrameWithoutSdk(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  BenchFolder folder;
  engine::Engine engine(BenchEngineConfig(folder.Path()));
  engine.world().CreateObject("Game");
  for (auto _ : state) engine.Step();
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_FrameWithoutSdk);

void BM_FrameWithSdk(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  BenchFolder folder;
  engine::Engine engine(BenchEngineConfig(folder.Path()));
  engine.world().CreateObject("Game");
  Wexo::ResetSdk();
  Wexo* sdk = engine.world().CreateObject(Wexo::OBJECT_NAME)->AddComponent<Wexo>();
  sdk->initManually = true;
  sdk->isLogModeActive = state.range(0) != 0;
  engine::device::NativeBridge::Get().RegisterClass(
      WexoAndroidPlugin::CONTROLLER_CLASS, [](engine::device::NativeBridge&) { return std::make_unique<SilentController>(); });
  WexoAndroidPlugin::Init();
  Wexo::isInit = true;
  WexoNetwork::isOpenRequestSuccess = true;

  DataModels::EventData event = DataModels::EventData::CreateEventData();
  event.type = "level-restarted";
  event.user_id = "0123456789abcdef";
  const WexoRequest request(WexoRequest::RequestType::EVENT, event);
  for (int i = 0; i < kQueued; ++i) RequestQueueSystem::AddToQueue(request);
  engine.Step();  // a frame time to sample
  MonitoringSystem::StartFPSCheckSystem();

  for (auto _ : state) {
    engine.Step();
    // The pass handed one request over; keep the queue at its size.
    RequestQueueSystem::AddToQueue(request);
  }
  state.counters["queued"] = static_cast<double>(RequestQueueSystem::requestQueue.size());
  state.counters["fps_samples"] = static_cast<double>(MonitoringSystem::fpsRecords->size());
  Wexo::ResetSdk();
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_FrameWithSdk)->ArgName("log_mode")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
