#pragma once
// Growth with the number of objects: one cost measured at 1x, 2x and 4x the objects, one after
// another in the same iteration, reported with the two ratios to the 1x cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bolt_bench {

/// CPU seconds this thread has used: what a cost measured at 1x, 2x and 4x is counted in.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// CPU microseconds per call of `frame`, the median over `blocks` blocks of `perBlock` calls
/// each. A block that the machine stalled (another process scheduled in, the host busy) is left
/// out rather than spread over the figure, so the three sizes of a run compare like with like.
template <class Frame>
double MedianBlockMicros(int blocks, int perBlock, Frame&& frame) {
  std::vector<double> perFrame;
  perFrame.reserve(static_cast<size_t>(blocks));
  for (int b = 0; b < blocks; ++b) {
    const double begin = ThreadSeconds();
    for (int i = 0; i < perBlock; ++i) frame();
    perFrame.push_back((ThreadSeconds() - begin) * 1e6 / perBlock);
  }
  std::nth_element(perFrame.begin(), perFrame.begin() + blocks / 2, perFrame.end());
  return perFrame[static_cast<size_t>(blocks / 2)];
}

/// Runs `cost(1x)`, `cost(2x)`, `cost(4x)` once per iteration and sets the counters
/// `<name>_1x`, `<name>_2x`, `<name>_4x`, `ratio_2x` and `ratio_4x` from the last iteration.
inline void MeasureScaling(benchmark::State& state, const std::string& name, int units,
                           const std::function<double(int units)>& cost) {
  double one = 0, two = 0, four = 0;
  for (auto _ : state) {
    one = cost(units);
    two = cost(2 * units);
    four = cost(4 * units);
  }
  state.counters[name + "_1x"] = one;
  state.counters[name + "_2x"] = two;
  state.counters[name + "_4x"] = four;
  state.counters["ratio_2x"] = one > 0 ? two / one : 0;
  state.counters["ratio_4x"] = one > 0 ? four / one : 0;
}

}  // namespace bolt_bench
