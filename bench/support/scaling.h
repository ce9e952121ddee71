#pragma once
// Growth with the number of objects: one cost measured at 1x, 2x and 4x the objects, one after
// another, in several rounds, reported with the two ratios to the 1x cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bolt_bench {

/// CPU seconds this thread has used: what a cost measured at 1x, 2x and 4x is counted in.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// The median of `v` (0 when empty).
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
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
  return Median(std::move(perFrame));
}

/// Runs `cost(1x)`, `cost(2x)`, `cost(4x)` one after another, `rounds` times, and sets the
/// counters `<name>_1x`, `<name>_2x`, `<name>_4x` (medians over the rounds) and `ratio_2x` and
/// `ratio_4x` (medians of each round's own ratios: the three sizes of a round run within a
/// fraction of a second of each other, so a change of the machine's speed between rounds does
/// not land on one side of a ratio only).
inline void MeasureScaling(benchmark::State& state, const std::string& name, int units,
                           const std::function<double(int units)>& cost, int rounds = 5) {
  std::vector<double> one, two, four, r2, r4;
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      one.push_back(cost(units));
      two.push_back(cost(2 * units));
      four.push_back(cost(4 * units));
      r2.push_back(one.back() > 0 ? two.back() / one.back() : 0);
      r4.push_back(one.back() > 0 ? four.back() / one.back() : 0);
    }
  }
  state.counters[name + "_1x"] = Median(one);
  state.counters[name + "_2x"] = Median(two);
  state.counters[name + "_4x"] = Median(four);
  state.counters["ratio_2x"] = Median(r2);
  state.counters["ratio_4x"] = Median(r4);
}

}  // namespace bolt_bench
