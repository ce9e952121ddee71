// Loading cost of scene files by shape: many siblings under one parent, many roots, and deep
// chains (up to the nesting limit). Each family reports its fitted complexity; it should stay
// linear in the number of objects. Only the load is timed, not the unload of the previous one.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/detail/hierarchy.h"
#include "engine/scene/scene_manager.h"

namespace {

// Writes a generated scene of n objects to a temporary folder, then times how long the engine
// takes to load it. Siblings, Roots and Chains each return the JSON text for one shape, and Load
// takes one of them as a function pointer, so all families run through identical steps. Folder
// owns the directory tree and removes it when Load returns. The process id in its name keeps
// simultaneous runs apart.
class Folder {
 public:
  Folder() {
    path_ = std::filesystem::temp_directory_path() / ("bolt-bench-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_ / "scenes");
    std::filesystem::create_directories(path_ / "resources");
    std::filesystem::create_directories(path_ / "data");
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string Siblings(int n) {
  // The parent comes on top of the n children, so this shape holds n + 1 objects.
  std::string s = R"({"objects": [{"name": "Parent", "children": [)";
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"name": "C", "transform": {"position": [1, 2, 3]}})");
  return s + "]}]}";
}
std::string Roots(int n) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"name": "R", "transform": {"position": [1, 2, 3]}})");
  return s + "]}";
}
// n objects as chains of the deepest allowed nesting, side by side.
std::string Chains(int n) {
  constexpr int kDepth = engine::detail::HierarchyBuilder::kMaxDepth - 1;
  std::string s = R"({"objects": [)";
  for (int made = 0; made < n;) {
    // The last chain takes whatever remains, so the total is exactly n: if kDepth were 3, n = 7
    // would give chains of 3, 3 and 1.
    int depth = std::min(kDepth, n - made);
    std::string chain;
    for (int i = 0; i < depth - 1; ++i) chain += R"({"name": "L", "children": [)";
    chain += R"({"name": "Leaf"})";
    // Closes the depth - 1 open parents; the leaf has already closed itself.
    for (int i = 0; i < depth - 1; ++i) chain += "]}";
    s += (made ? "," : "") + chain;
    made += depth;
  }
  return s + "]}";
}

void Load(benchmark::State& state, std::string (*make)(int)) {
  Folder folder;
  engine::Log::SetConsoleEnabled(false);
  const int n = static_cast<int>(state.range(0));
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the engine reads it.
  std::ofstream(folder.Path() / "scenes" / "Big.json") << make(n);
  std::ofstream(folder.Path() / "scenes" / "Empty.json") << R"({"objects": []})";
  engine::EngineConfig cfg;
  cfg.assetsDir = folder.Path();
  cfg.dataDir = folder.Path() / "data";
  cfg.virtualClock = true;
  cfg.usePreferences = false;
  auto eng = std::make_unique<engine::Engine>(cfg);
  for (auto _ : state) {
    if (!eng->Scenes().LoadNow("Big", engine::LoadSceneMode::Single)) state.SkipWithError("load failed");
    state.PauseTiming();
    // Swapping in the empty scene while the clock is paused means the next timed load does not
    // have to replace n objects.
    eng->Scenes().LoadNow("Empty", engine::LoadSceneMode::Single);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  // The library multiplies n by the iterations and divides by the time: 1024 objects at 2 ms a
  // load report 512000 per second.
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
  // Shut down before console logging returns, so that the engine's closing messages stay quiet.
  eng.reset();
  engine::Log::SetConsoleEnabled(true);
}

void BM_LoadSiblings(benchmark::State& state) { Load(state, Siblings); }
void BM_LoadRoots(benchmark::State& state) { Load(state, Roots); }
void BM_LoadDeepChains(benchmark::State& state) { Load(state, Chains); }

// Runs 1024, 4096, 16384 and 65536 objects; Complexity fits a curve through the sizes given to
// SetComplexityN.
BENCHMARK(BM_LoadSiblings)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadRoots)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadDeepChains)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
