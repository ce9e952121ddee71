// Per-frame cost of the tween facility against tweeny, a plain header-only tween library, on
// the same workload: N live float tweens (out-quad, far from their end), each frame one update
// writing every value. Ours also keeps ids, targets and liveness checks. A counting operator
// new reports heap allocations per frame once the tweens run (the goal is none).
//
// The summary after the table gives ns per tween update for both, their ratio, the frame time
// at N tweens, and allocations per frame.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

// ---- allocation counting (this binary only) -------------------------------------------------

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kLongSeconds = 1.0e6f;  // far from the end for the whole run

struct Figures {
  double nsPerTween = 0;
  double msPerFrame = 0;
  double allocationsPerFrame = 0;
};
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> results;
  return results;
}

/// A small engine for the facility to live in (virtual clock, no preferences file).
struct BenchEngine {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "bolt-tween-bench";
  std::unique_ptr<engine::Engine> eng;
  engine::TweenManager* tweens = nullptr;
  BenchEngine() {
    std::filesystem::create_directories(dir);
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.dataDir = dir;
    cfg.assetsDir = BOLT_ASSETS_DIR;
    cfg.usePreferences = false;
    engine::Log::SetConsoleEnabled(false);
    eng = std::make_unique<engine::Engine>(cfg);
    tweens = &engine::Tweens::Install(*eng);
  }
  ~BenchEngine() {
    eng.reset();
    std::filesystem::remove_all(dir);
  }
};

template <class Frame>
void Measure(benchmark::State& state, const std::string& key, int64_t n, Frame&& frame) {
  frame();  // first frame starts the tweens (reads their start values)
  uint64_t allocationsBefore = g_allocations.load();
  auto begin = std::chrono::steady_clock::now();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
  uint64_t allocations = g_allocations.load() - allocationsBefore;
  Figures f;
  f.nsPerTween = elapsed / static_cast<double>(frames * n);
  f.msPerFrame = elapsed / static_cast<double>(frames) / 1.0e6;
  f.allocationsPerFrame = static_cast<double>(allocations) / static_cast<double>(frames);
  // Best of the repetitions: on a shared machine the least disturbed run is the truest.
  auto it = Results().find(key);
  if (it == Results().end() || f.nsPerTween < it->second.nsPerTween) {
    f.allocationsPerFrame = std::max(f.allocationsPerFrame, it == Results().end() ? 0.0 : it->second.allocationsPerFrame);
    Results()[key] = f;
  } else {
    it->second.allocationsPerFrame = std::max(it->second.allocationsPerFrame, f.allocationsPerFrame);
  }
  state.counters["ns_per_tween"] = f.nsPerTween;
  state.counters["allocs_per_frame"] = f.allocationsPerFrame;
  state.SetItemsProcessed(frames * n);
}

// ---- the shared workload -------------------------------------------------------------------

void BM_Ours_FloatTweens(benchmark::State& state) {
  const int64_t n = state.range(0);
  BenchEngine be;
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int64_t i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLongSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetId(i);
  }
  Measure(state, "ours/" + std::to_string(n), n, [&] { be.tweens->Update(kFrameSeconds, kFrameSeconds); });
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Ours_FloatTweens)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Tweeny_FloatTweens(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<size_t>(n));
  const auto ms = static_cast<uint32_t>(kLongSeconds * 1000.0f);
  for (int64_t i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.0f).to(1.0f).during(ms).via(tweeny::easing::quadraticOut));
  const int32_t step = static_cast<int32_t>(kFrameSeconds * 1000.0f + 0.5f);
  Measure(state, "tweeny/" + std::to_string(n), n, [&] {
    for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(step);
  });
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Tweeny_FloatTweens)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- ours only: targets, transforms, churn ---------------------------------------------------

// Value tweens that belong to scene objects: each write first checks its target is alive.
void BM_Ours_TargetedFloatTweens(benchmark::State& state) {
  const int64_t n = state.range(0);
  BenchEngine be;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(be.eng->world().CreateObject("o" + std::to_string(i)));
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int64_t i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLongSeconds)
        .SetTarget(objects[static_cast<size_t>(i) % objects.size()]->transform())
        .SetId("Anim");
  }
  Measure(state, "ours-targeted/" + std::to_string(n), n, [&] { be.tweens->Update(kFrameSeconds, kFrameSeconds); });
}
BENCHMARK(BM_Ours_TargetedFloatTweens)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Moves of scene objects (writes go through the transform).
void BM_Ours_TransformMoves(benchmark::State& state) {
  const int64_t n = state.range(0);
  BenchEngine be;
  for (int64_t i = 0; i < n; ++i) {
    auto* go = be.eng->world().CreateObject("m");
    engine::Tweens::Move(go->transform(), {1, 2, 3}, kLongSeconds);
  }
  Measure(state, "ours-moves/" + std::to_string(n), n, [&] { be.tweens->Update(kFrameSeconds, kFrameSeconds); });
}
BENCHMARK(BM_Ours_TransformMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every frame, `n` tweens end and `n` new ones start: pooled slots make this allocation-free.
void BM_Ours_Churn(benchmark::State& state) {
  const int64_t n = state.range(0);
  BenchEngine be;
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  int completed = 0;
  auto spawn = [&] {
    for (int64_t i = 0; i < n; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kFrameSeconds * 0.5f)
          .SetId(7)
          .OnComplete([&completed] { ++completed; });
    }
  };
  spawn();
  be.tweens->Update(kFrameSeconds, kFrameSeconds);  // grows the pool once
  Measure(state, "ours-churn/" + std::to_string(n), n, [&] {
    spawn();
    be.tweens->Update(kFrameSeconds, kFrameSeconds);
  });
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_Ours_Churn)->Arg(1000)->Unit(benchmark::kMicrosecond);

void PrintSummary() {
  auto& r = Results();
  std::printf("\n%-10s %16s %16s %8s %14s %18s\n", "tweens", "ours ns/update", "tweeny ns/update", "ratio",
              "ours ms/frame", "ours allocs/frame");
  for (int n : {10000, 100000}) {
    auto ours = r.find("ours/" + std::to_string(n));
    auto base = r.find("tweeny/" + std::to_string(n));
    if (ours == r.end() || base == r.end()) continue;
    std::printf("%-10d %16.2f %16.2f %8.2f %14.3f %18.2f\n", n, ours->second.nsPerTween, base->second.nsPerTween,
                ours->second.nsPerTween / base->second.nsPerTween, ours->second.msPerFrame,
                ours->second.allocationsPerFrame);
  }
  for (const char* key : {"ours-targeted/100000", "ours-moves/10000", "ours-churn/1000"}) {
    auto it = r.find(key);
    if (it == r.end()) continue;
    std::printf("%-22s %8.2f ns/update %10.3f ms/frame %8.2f allocs/frame\n", key, it->second.nsPerTween,
                it->second.msPerFrame, it->second.allocationsPerFrame);
  }
  auto big = r.find("ours/100000");
  if (big != r.end())
    std::printf("100000 live tweens: %.3f ms per frame (budget 2 ms): %s\n", big->second.msPerFrame,
                big->second.msPerFrame <= 2.0 ? "within" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  // Three repetitions unless asked otherwise; the summary keeps the best of them.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=3";
  bool given = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) given = true;
  if (!given) args.push_back(repetitions.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  argc = count;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
