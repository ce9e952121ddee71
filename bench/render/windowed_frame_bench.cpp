// The windowed frame: the game's level scene (largest board) with every module installed, the
// window system and the GL renderer drawing into a 540 x 1170 window (SDL's offscreen driver
// unless SDL_VIDEODRIVER names another: software GL), the built-in player moving pieces through
// the programmatic input source. Per steady frame: microseconds unpaced, heap allocations and
// draw calls; then frames per second when the same play is paced at 60 fps on the real clock.
//
// The player stands in for a person's finger: its own work (reading the board, planning) is
// left out of the figures, its input goes through the real path. A frame is steady while a level
// is being played, from 30 frames after its start; the win sequence and level loads are not.
// BOLT_ALLOC_SITES=1 prints the call stacks the steady-frame allocations come from.
//
// [SECTION] allocation counter
// [SECTION] the level, windowed
// [SECTION] benchmarks

#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "apps/boltdrift/component_types.h"
#include "backends/gl/gl_renderer.h"
#include "backends/sdl/window.h"
#include "backends/sdl/window_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/autoplay_player.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "tests/support/temp_folder.h"
#include "wexosdk/wexo.h"

// [SECTION] allocation counter

// The replacement operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long long> g_allocs{0};       // allocations while counting
std::atomic<bool> g_counting{false};      // inside a measured frame, outside the player
std::atomic<bool> g_recordSites{false};   // BOLT_ALLOC_SITES: tally the call stacks too

// Call stacks in fixed storage: the hook must not allocate.
constexpr int kSiteDepth = 20;
constexpr int kMaxSites = 512;
struct AllocSite {
  void* frames[kSiteDepth];
  int depth;
  long long count;
};
AllocSite g_sites[kMaxSites];
int g_siteCount = 0;
thread_local bool t_inHook = false;

void RecordSite() {
  if (t_inHook) return;
  t_inHook = true;
  void* frames[kSiteDepth];
  const int depth = backtrace(frames, kSiteDepth);
  int i = 0;
  while (i < g_siteCount && !(g_sites[i].depth == depth && std::equal(frames, frames + depth, g_sites[i].frames))) ++i;
  if (i == g_siteCount && g_siteCount < kMaxSites) {
    std::copy(frames, frames + depth, g_sites[i].frames);
    g_sites[i].depth = depth;
    g_sites[i].count = 0;
    ++g_siteCount;
  }
  if (i < g_siteCount) ++g_sites[i].count;
  t_inHook = false;
}

void* CountedAlloc(std::size_t n) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_recordSites.load(std::memory_order_relaxed)) RecordSite();
  }
  return std::malloc(n ? n : 1);
}

}  // namespace

// Every plain form is replaced, so that what one form allocates any other may free.
void* operator new(std::size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// [SECTION] the level, windowed

using Clock = std::chrono::steady_clock;
constexpr int kWarmupFrames = 30;

/// The built-in player with its own work kept out of the frame's figures.
class BenchPlayer : public game::autoplay::AutoplayPlayer {
 public:
  BenchPlayer() : AutoplayPlayer(nullptr) {}
  void OnFrameBegin() override {
    const bool counting = g_counting.exchange(false, std::memory_order_relaxed);
    const auto start = Clock::now();
    AutoplayPlayer::OnFrameBegin();
    spent += Clock::now() - start;
    g_counting.store(counting, std::memory_order_relaxed);
  }
  Clock::duration spent{};  ///< time in the player since the caller last cleared it
};

void ResetProcessState() {
  using Qarv::Vantle::SceneManagement::GameManager;
  using Qarv::Vantle::SceneManagement::LevelManager;
  LevelManager::IsLevelPlaying = false;
  LevelManager::LevelStart.Clear();
  LevelManager::LevelComplete.Clear();
  LevelManager::LevelFail.Clear();
  GameManager::OnGameSceneLoaded.Clear();
  WexoSDK::Wexo::ResetSdk();
}

/// The game's engine in a window, the level scene loaded and the player installed.
class WindowedLevel {
 public:
  explicit WindowedLevel(backends::sdl::Window& window, bool realClock) {
    ResetProcessState();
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
    ResetProcessState();
  }
  WindowedLevel(const WindowedLevel&) = delete;
  WindowedLevel& operator=(const WindowedLevel&) = delete;

  /// One frame; true when it was a steady frame of play (then `frameTime` is its cost less the
  /// player's, and allocations were counted).
  bool Frame(Clock::duration& frameTime) {
    const bool playing = Qarv::Vantle::SceneManagement::LevelManager::IsLevelPlaying;
    playFrames_ = playing ? playFrames_ + 1 : 0;  // (reset by a load during the frame too)
    const bool steady = playing && playFrames_ > kWarmupFrames;
    player_->spent = {};
    g_counting.store(steady, std::memory_order_relaxed);
    const auto start = Clock::now();
    engine_->Step();
    frameTime = Clock::now() - start - player_->spent;
    g_counting.store(false, std::memory_order_relaxed);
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

void PrintSites(long long frames) {
  std::sort(g_sites, g_sites + g_siteCount, [](const AllocSite& a, const AllocSite& b) { return a.count > b.count; });
  std::fprintf(stderr, "allocation sites in %lld steady frames (addresses for addr2line -Cfipe):\n", frames);
  for (int i = 0; i < std::min(g_siteCount, 20); ++i) {
    std::fprintf(stderr, "-- %lld allocations (%.2f per frame)\n", g_sites[i].count,
                 static_cast<double>(g_sites[i].count) / static_cast<double>(frames > 0 ? frames : 1));
    backtrace_symbols_fd(g_sites[i].frames + 2, g_sites[i].depth - 2, 2);
  }
}

// [SECTION] benchmarks

// Unpaced (virtual clock): what a frame costs, which a paced 60 fps run must stay under.
void BM_WindowedLevelFrame(benchmark::State& state) {
  QuietLog quiet;
  std::string error;
  auto window = OpenWindow(error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  std::unique_ptr<WindowedLevel> level;
  try {
    level = std::make_unique<WindowedLevel>(*window, false);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const bool sites = std::getenv("BOLT_ALLOC_SITES") != nullptr;
  if (sites) {
    void* warm[1];
    backtrace(warm, 1);  // its first call loads the unwinder, which allocates
  }
  g_recordSites.store(sites, std::memory_order_relaxed);
  long long steadyFrames = 0, drawCalls = 0, meshDraws = 0, maxDrawCalls = 0;
  Clock::duration steadyTime{};
  const long long allocsBefore = g_allocs.load();
  for (auto _ : state) {
    Clock::duration frameTime{};
    bool steady = false;
    // Only steady frames are measured; the others (level start, win, next level) run untimed.
    while (!steady) {
      state.PauseTiming();
      steady = level->Frame(frameTime);
      state.ResumeTiming();
      if (!level->Player().Failure().empty()) {
        state.SkipWithError(level->Player().Failure().c_str());
        return;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(frameTime).count());
    ++steadyFrames;
    steadyTime += frameTime;
    drawCalls += level->Renderer().DrawCallsLastFrame();
    meshDraws += level->Renderer().MeshDrawsLastFrame();
    maxDrawCalls = std::max<long long>(maxDrawCalls, level->Renderer().DrawCallsLastFrame());
  }
  g_recordSites.store(false);
  if (sites) PrintSites(steadyFrames);
  const double frames = steadyFrames > 0 ? static_cast<double>(steadyFrames) : 1.0;
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - allocsBefore) / frames;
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
  std::string error;
  auto window = OpenWindow(error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  std::unique_ptr<WindowedLevel> level;
  try {
    level = std::make_unique<WindowedLevel>(*window, true);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  Clock::duration unused{};
  for (int i = 0; i < kWarmupFrames; ++i) level->Frame(unused);
  double fps = 0;
  long long unsteady = 0, overPeriod = 0;
  double longestMs = 0;
  for (auto _ : state) {
    constexpr int kFrames = 300;
    const auto begin = Clock::now();
    auto last = begin;
    for (int i = 0; i < kFrames; ++i) {
      unsteady += !level->Frame(unused);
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
