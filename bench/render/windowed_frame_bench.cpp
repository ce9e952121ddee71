// The windowed frame: the game's level scene (largest board) with every module installed, the
// window system and the GL renderer drawing into a 540 x 1170 window (SDL's offscreen driver
// unless SDL_VIDEODRIVER names another: software GL), the built-in player moving pieces through
// the programmatic input source. Per steady frame: microseconds unpaced, heap allocations and
// draw calls; then frames per second when the same play is paced at 60 fps on the real clock.
//
// The built-in player presses and drags as a person's finger would: its own work (reading the
// board, planning) is left out of the figures, its input goes through the real path. A frame is
// steady while a level is being played, from 30 frames after its start; the win sequence and
// level loads are not.
// Allocations are counted by the shared counter (tests/support/alloc_counter.cpp); the level
// benchmark's BOLT_ALLOC_SITES=1 shows where a frame's allocations come from.
//
// [SECTION] the level, windowed
// [SECTION] benchmarks

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "apps/boltdrift/component_types.h"
#include "backends/gl/gl_renderer.h"
#include "backends/sdl/window.h"
#include "backends/sdl/window_system.h"
#include "bench/support/game_process.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/autoplay_player.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_folder.h"
#include "wexosdk/wexo.h"

namespace {

// [SECTION] the level, windowed

using Clock = std::chrono::steady_clock;
constexpr int kWarmupFrames = 30;

/// The built-in player with its own work kept out of the frame's figures.
class BenchPlayer : public game::autoplay::AutoplayPlayer {
 public:
  BenchPlayer() : AutoplayPlayer(nullptr) {}
  void OnFrameBegin() override {
    const auto start = Clock::now();
    allocs += bolt_test::AllocationsDuring([this] { AutoplayPlayer::OnFrameBegin(); });
    spent += Clock::now() - start;
  }
  Clock::duration spent{};  ///< time in the player since the caller last cleared it
  long long allocs = 0;     ///< allocations in the player since then
};

/// The game's engine in a window, the level scene loaded and the player installed.
class WindowedLevel {
 public:
  explicit WindowedLevel(backends::sdl::Window& window, bool realClock) {
    bolt_bench::ResetGameProcessState();
    engine::EngineConfig config;
    config.virtualClock = !realClock;
    config.targetFrameRate = 60;
    config.dataDir = data_.Path();
    config.assetsDir = BOLT_ASSETS_DIR;
    engine_ = std::make_unique<engine::Engine>(config);
    boltdrift::InstallModules(*engine_);
    backends::sdl::WindowSystem::Install(*engine_, window);
    renderer_ = &engine_->AddSubsystem<backends::gl::GlRenderer>([&window] { window.Swap(); });
    player_ = &engine_->AddSubsystem<BenchPlayer>();
    // The studio SDK as the start-up scene leaves it: initialised, sending nothing.
    auto* sdk = engine_->world().CreateObject(WexoSDK::Wexo::OBJECT_NAME)->AddComponent<WexoSDK::Wexo>();
    sdk->initManually = true;
    WexoSDK::Wexo::isInitStarted = true;
    WexoSDK::Wexo::isInit = true;
    // A level load starts the warm-up again, whatever the level flag says meanwhile.
    engine_->Scenes().Loaded().Add([this](const std::string&) { playFrames_ = 0; });
    const char* scene = std::getenv("BOLT_BENCH_SCENE");
    std::string error;
    if (!engine_->Scenes().LoadNow(scene ? scene : "GameScene12", engine::LoadSceneMode::Single, &error))
      throw std::runtime_error("cannot load the level scene: " + error);
  }
  ~WindowedLevel() {
    engine_.reset();
    bolt_bench::ResetGameProcessState();
  }
  WindowedLevel(const WindowedLevel&) = delete;
  WindowedLevel& operator=(const WindowedLevel&) = delete;

  /// One frame; true when it was a steady frame of play. `frameTime` and `allocs` are its cost
  /// and its allocations, less the player's.
  bool Frame(Clock::duration& frameTime, long long& allocs) {
    const bool playing = Qarv::Vantle::SceneManagement::LevelManager::IsLevelPlaying;
    playFrames_ = playing ? playFrames_ + 1 : 0;  // (reset by a load during the frame too)
    const bool steady = playing && playFrames_ > kWarmupFrames;
    player_->spent = {};
    player_->allocs = 0;
    const auto start = Clock::now();
    allocs = bolt_test::AllocationsDuring([this] { engine_->Step(); }) - player_->allocs;
    frameTime = Clock::now() - start - player_->spent;
    return steady;
  }
  const backends::gl::GlRenderer& Renderer() const { return *renderer_; }
  const BenchPlayer& Player() const { return *player_; }

 private:
  bolt_test::TempFolder data_{"bolt-windowed-bench-data-"};
  std::unique_ptr<engine::Engine> engine_;
  backends::gl::GlRenderer* renderer_ = nullptr;
  BenchPlayer* player_ = nullptr;
  int playFrames_ = 0;
};

std::unique_ptr<backends::sdl::Window> OpenWindow(std::string& error) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  backends::sdl::WindowOptions options;
  options.size = backends::sdl::kDefaultWindowSize;
  options.resizable = false;
  return backends::sdl::Window::Create(options, &error);
}

class QuietLog {
 public:
  QuietLog() { engine::Log::SetConsoleEnabled(false); }
  ~QuietLog() { engine::Log::SetConsoleEnabled(true); }
};

// [SECTION] benchmarks

/// The window and the level in it; null (with the benchmark skipped) when either cannot be made.
struct Windowed {
  std::unique_ptr<backends::sdl::Window> window;
  std::unique_ptr<WindowedLevel> level;
};
Windowed OpenLevel(benchmark::State& state, bool realClock) {
  Windowed w;
  std::string error;
  w.window = OpenWindow(error);
  if (!w.window) {
    state.SkipWithError(("no window: " + error).c_str());
    return w;
  }
  try {
    w.level = std::make_unique<WindowedLevel>(*w.window, realClock);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  return w;
}

// Unpaced (virtual clock): what a frame costs, which a paced 60 fps run must stay under.
void BM_WindowedLevelFrame(benchmark::State& state) {
  QuietLog quiet;
  Windowed w = OpenLevel(state, false);
  if (!w.level) return;
  WindowedLevel* level = w.level.get();
  long long steadyFrames = 0, drawCalls = 0, meshDraws = 0, maxDrawCalls = 0, steadyAllocs = 0;
  Clock::duration steadyTime{};
  for (auto _ : state) {
    Clock::duration frameTime{};
    long long allocs = 0;
    bool steady = false;
    // Only steady frames are measured; the others (level start, win, next level) run untimed.
    while (!steady) {
      state.PauseTiming();
      steady = level->Frame(frameTime, allocs);
      state.ResumeTiming();
      if (!level->Player().Failure().empty()) {
        state.SkipWithError(level->Player().Failure().c_str());
        return;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(frameTime).count());
    ++steadyFrames;
    steadyTime += frameTime;
    steadyAllocs += allocs;
    drawCalls += level->Renderer().DrawCallsLastFrame();
    meshDraws += level->Renderer().MeshDrawsLastFrame();
    maxDrawCalls = std::max<long long>(maxDrawCalls, level->Renderer().DrawCallsLastFrame());
  }
  const double frames = steadyFrames > 0 ? static_cast<double>(steadyFrames) : 1.0;
  state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocs) / frames;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
  state.counters["max_draw_calls"] = static_cast<double>(maxDrawCalls);
  state.counters["quad_batches"] = static_cast<double>(drawCalls - meshDraws) / frames;
  state.counters["frame_us"] = std::chrono::duration<double, std::micro>(steadyTime).count() / frames;
  state.SetLabel("540x1170; targets: 0 allocs/frame, <= 16.7 ms/frame unpaced");
}
BENCHMARK(BM_WindowedLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseManualTime();

// Paced on the real clock at the 60 fps target: frames per second over 5 s of play.
void BM_WindowedLevelPaced(benchmark::State& state) {
  QuietLog quiet;
  Windowed w = OpenLevel(state, true);
  if (!w.level) return;
  WindowedLevel* level = w.level.get();
  Clock::duration unused{};
  long long unusedAllocs = 0;
  for (int i = 0; i < kWarmupFrames; ++i) level->Frame(unused, unusedAllocs);
  double fps = 0;
  long long unsteady = 0, overPeriod = 0;
  double longestMs = 0;
  for (auto _ : state) {
    constexpr int kFrames = 300;
    const auto begin = Clock::now();
    auto last = begin;
    for (int i = 0; i < kFrames; ++i) {
      unsteady += !level->Frame(unused, unusedAllocs);
      const auto now = Clock::now();
      const double ms = std::chrono::duration<double, std::milli>(now - last).count();
      longestMs = std::max(longestMs, ms);
      overPeriod += ms > 1000.0 / 60 * 1.5;
      last = now;
    }
    fps = kFrames / std::chrono::duration<double>(Clock::now() - begin).count();
  }
  state.counters["fps"] = fps;
  state.counters["longest_ms"] = longestMs;
  state.counters["frames_late"] = static_cast<double>(overPeriod);
  state.counters["frames_not_steady"] = static_cast<double>(unsteady);
  state.SetLabel("540x1170; target: >= 60 fps");
}
BENCHMARK(BM_WindowedLevelPaced)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
