// Frame loop cost with many components, routine resumption cost, and heap allocations per
// frame in steady state (counted by replacing the global operator new in this program).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"

// The replacement operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocs{0};  // counts every heap allocation of this benchmark process
}

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0;
  void Update() override { angle += 1.0f; }
};

class Sleeper : public engine::Component {
 public:
  int resumes = 0;
  void Start() override { StartRoutine(Loop()); }
  engine::Routine Loop() {
    while (true) {
      co_await engine::NextFrame();
      ++resumes;
    }
  }
};

std::unique_ptr<engine::Engine> MakeEngine() {
  engine::EngineConfig cfg;
  cfg.virtualClock = true;
  cfg.usePreferences = false;
  cfg.dataDir = std::filesystem::temp_directory_path() / "bolt-bench-core";
  engine::Log::SetConsoleEnabled(false);
  return std::make_unique<engine::Engine>(cfg);
}

template <class C>
void Populate(engine::Engine& e, int count) {
  for (int i = 0; i < count; ++i) e.world().CreateObject("o")->AddComponent<C>();
  e.Step();  // Start
  e.Step();
}

void BM_FrameWithUpdates(benchmark::State& st) {
  auto e = MakeEngine();
  Populate<Spinner>(*e, static_cast<int>(st.range(0)));
  for (auto _ : st) e->Step();
  st.counters["components"] = static_cast<double>(st.range(0));
  st.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(st.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameResumingRoutines(benchmark::State& st) {
  auto e = MakeEngine();
  Populate<Sleeper>(*e, static_cast<int>(st.range(0)));
  for (auto _ : st) e->Step();
  st.counters["routines"] = static_cast<double>(e->Routines().Count());
  st.counters["ns_per_routine"] = benchmark::Counter(static_cast<double>(st.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameResumingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerFrame(benchmark::State& st) {
  auto e = MakeEngine();
  for (int i = 0; i < 5000; ++i) {
    auto* go = e->world().CreateObject("o");
    go->AddComponent<Spinner>();
    go->AddComponent<Sleeper>();
  }
  for (int i = 0; i < 10; ++i) e->Step();  // settle into the steady state
  long long frames = 0, before = g_allocs.load();
  for (auto _ : st) {
    e->Step();
    ++frames;
  }
  st.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond);

// Real-time pacing: frames per second of a real clock at the 60 fps target over 10 s of nearly
// idle frames. Oversleeps must not add up: the deadlines are one period apart.
void BM_RealtimePacing(benchmark::State& st) {
  engine::EngineConfig cfg;
  cfg.virtualClock = false;
  cfg.targetFrameRate = 60;
  cfg.usePreferences = false;
  cfg.dataDir = std::filesystem::temp_directory_path() / "bolt-bench-core";
  engine::Log::SetConsoleEnabled(false);
  engine::Engine e(cfg);
  e.world().CreateObject("o")->AddComponent<Spinner>();
  e.Step();
  double fps = 0;
  for (auto _ : st) {
    const auto begin = std::chrono::steady_clock::now();
    constexpr int kFrames = 600;
    for (int i = 0; i < kFrames; ++i) e.Step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    fps = kFrames / seconds;
  }
  st.counters["fps"] = fps;
  st.SetLabel("target: 60.0 fps over 10 s");
}
BENCHMARK(BM_RealtimePacing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
