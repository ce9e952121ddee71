#include "wexosdk/monitoring_system.h"

#include <numeric>
#include <string>

#include "engine/core/time.h"
#include "wexosdk/datamodels/fps_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/progression_tracker.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"

namespace WexoSDK {

namespace {

constexpr double kLowFpsThreshold = 30.0;
// Samples a level keeps room for when it starts (one every 2 s: over eight minutes), so that
// sampling during play allocates nothing; a longer level grows the list.
constexpr size_t kReservedSamples = 256;

void AddSample() {
  // The first frame (or a frozen clock) has no duration to turn into a rate.
  if (const auto sample = MonitoringSystem::Sample()) {
    if (!MonitoringSystem::fpsRecords) MonitoringSystem::fpsRecords.emplace();
    MonitoringSystem::fpsRecords->push_back(*sample);
  }
}

}  // namespace

std::optional<double> MonitoringSystem::Sample() {
  const float frame = engine::Time::UnscaledDeltaTime();
  if (!(frame > 0.0f)) return std::nullopt;
  const float rate = 1.0f / frame;
  return Utilities::RoundToEven(rate, 1);
}

void MonitoringSystem::ResetSystem() {
  isRecordFPSOn = false;
  // Emptied in place: the room made for the last level serves the next.
  if (fpsRecords) fpsRecords->clear();
  else fpsRecords.emplace();
}

void MonitoringSystem::StartFPSCheckSystem() {
  if (!fpsRecords) fpsRecords.emplace();
  fpsRecords->reserve(kReservedSamples);
  AddSample();
  nextFpsRecordTime = engine::Time::GameTime() + FpsRecordPeriod;
  isRecordFPSOn = true;
}

void MonitoringSystem::RecordFPS() {
  if (!isRecordFPSOn || !(engine::Time::GameTime() > nextFpsRecordTime)) return;
  nextFpsRecordTime += FpsRecordPeriod;
  AddSample();
}

void MonitoringSystem::ReportLowAverageFPSIfNeeded() {
  if (!fpsRecords || fpsRecords->empty()) return;
  isRecordFPSOn = false;
  const double mean = std::accumulate(fpsRecords->begin(), fpsRecords->end(), 0.0) / static_cast<double>(fpsRecords->size());
  const double average = Utilities::RoundToEven(mean, 1);
  const std::string key = "low_avg_fps_" + ProgressionTracker::GetPlayerLevel() + "_reported";
  if (average >= kLowFpsThreshold || detail::platform::HasKey(key)) {
    ResetSystem();
    return;
  }
  DataModels::FPSData data;
  data.fps = average;
  WexoBase::MonitoringData("low_avg_fps", DataModels::JsonSerializer::Serialize(data));
  detail::platform::SetInt(key, 1);
  ResetSystem();
}

void MonitoringSystem::Reset() {
  isRecordFPSOn = false;
  nextFpsRecordTime = 0.0f;
  fpsRecords.reset();
}

}  // namespace WexoSDK
