#pragma once
// Frame-rate sampling during a level, and the once-per-level report of a low average.

#include <optional>
#include <vector>

namespace WexoSDK {

class MonitoringSystem {
 public:
  /// Seconds of game time between two samples.
  static constexpr float FpsRecordPeriod = 2.0f;

  /// Sampling is active.
  static inline bool isRecordFPSOn = false;
  /// Game time after which the next sample is taken.
  static inline float nextFpsRecordTime = 0.0f;
  /// Samples of the current level (frames per second, 1 decimal); absent before the first reset.
  static inline std::optional<std::vector<double>> fpsRecords;

  /// Stops sampling and starts an empty sample list.
  static void ResetSystem();
  /// Takes one sample and starts sampling every FpsRecordPeriod seconds.
  static void StartFPSCheckSystem();
  /// Every frame: a sample once the mark has passed; the mark then moves on by one period (so
  /// after a stall, samples follow on consecutive frames until the mark catches up).
  static void RecordFPS();
  /// Stops sampling; when the rounded average of the samples is under 30 and this player level
  /// was never reported, sends a MONITORING "low_avg_fps" and remembers the level. Nothing
  /// without samples.
  static void ReportLowAverageFPSIfNeeded();

  /// 1 / unscaled frame time, single precision, rounded to 1 decimal; absent for a zero frame time.
  static std::optional<double> Sample();

  /// Back to the launch values: for a fresh start (tests).
  static void Reset();
};

}  // namespace WexoSDK
