// What one analytics event costs the frame that reports it — the payload built, serialised,
// signed and queued — next to the floor for the same work (nlohmann serialisation of the same
// fields plus OpenSSL HMAC of the same body), and what a focus change costs with 10 000 requests
// pending (queue file saved, then restored). Prints the pipeline / floor ratio at the end.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_request.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using Queue = RequestQueueSystem;

constexpr const char* kType = "level-restarted";
constexpr const char* kCustomData = R"({"level": "12","moves": "34"})";
constexpr size_t kPending = 10000;

/// An engine on the virtual clock over a scratch data folder: the SDK reads preferences, files
/// and its settings asset through it.
class BenchWorld {
 public:
  BenchWorld() {
    std::random_device rd;
    folder_ = std::filesystem::temp_directory_path() / ("wexosdk-pipeline-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    engine::EngineConfig config;
    config.virtualClock = true;
    config.assetsDir = BOLT_ASSETS_DIR;
    config.dataDir = folder_;
    engine::Log::SetConsoleEnabled(false);
    engine_ = std::make_unique<engine::Engine>(config);
    WexoBase::Reset();
    Queue::Reset();
    // As after start-up: payloads carry the run's user id.
    WexoBase::_UserResponse = UserResponse{};
    WexoBase::_UserResponse->user_id = "0123456789abcdef0123456789abcdef";
    WexoBase::_InitResponse = InitResponse{};
  }
  ~BenchWorld() {
    Queue::Reset();
    WexoBase::Reset();
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Engine> engine_;
};

void KeepQueueSmall() {
  // The frame loop hands one request a frame to the bridge; here the queue is just emptied.
  if (Queue::requestQueue.size() > 4096) Queue::requestQueue.clear();
}

// One event as the game reports it: the record built, serialised, signed and queued.
void SdkEvent() {
  EventData event = EventData::CreateEventData();
  event.type = kType;
  event.custom_data = kCustomData;
  WexoRequest request(WexoRequest::RequestType::EVENT, event);
  std::string signature = Utilities::SignString(request.data, WexoBase::AppSecret());
  benchmark::DoNotOptimize(signature);
  Queue::AddToQueue(std::move(request));
  KeepQueueSmall();
}

void BM_SdkEventPipeline(benchmark::State& state) {
  BenchWorld world;
  for (auto _ : state) SdkEvent();
}
BENCHMARK(BM_SdkEventPipeline);

// The part of every payload build that is the preferences store: one order number consumed
// (counted in memory, a store write per WexoBase::ORDER_RESERVE numbers) and the player level
// read (from the store's memory after the first read).
void BM_PreferenceReads(benchmark::State& state) {
  BenchWorld world;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WexoBase::Order());
    benchmark::DoNotOptimize(CurrentPlayerLevel());
  }
}
BENCHMARK(BM_PreferenceReads);

// ---- the floor: the same fields, values and body, by hand ----------------------------------

std::string RawHmacHex(const std::string& key, const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return hex;
}

/// The floor: the same fields, values and body by hand (nlohmann serialisation, OpenSSL HMAC, a
/// queue of bodies). Values as the SDK writes them, read once: the floor pays for no device reads.
class RawEvents {
 public:
  RawEvents() : sample_(Sample()), secret_(WexoBase::AppSecret()), order_(sample_.order) {}

  void Event() {
    const EventData& sample = sample_;
    nlohmann::ordered_json j;
    j["platform"] = sample.platform;
    j["creation_date"] = sample.creation_date;
    j["session_id"] = sample.session_id;
    j["session_num"] = sample.session_num;
    j["real_time_since_start_up"] = sample.real_time_since_start_up;
    j["user_id"] = sample.user_id;
    j["is_debug"] = sample.is_debug;
    j["idfa"] = sample.idfa;
    j["idfv"] = sample.idfv;
    j["ab_test_id"] = sample.ab_test_id;
    j["user_tag"] = sample.user_tag;
    j["user_labels"] = nlohmann::ordered_json::array();
    j["country_code"] = sample.country_code;
    j["bundle_id"] = sample.bundle_id;
    j["app_version"] = sample.app_version;
    j["build_no"] = sample.build_no;
    j["device_model"] = sample.device_model;
    j["os_version"] = sample.os_version;
    j["sdk_version"] = sample.sdk_version;
    j["engine_version"] = sample.engine_version;
    j["lang"] = sample.lang;
    j["timezone_offset"] = sample.timezone_offset;
    j["connection_type"] = sample.connection_type;
    j["consent_status"] = sample.consent_status;
    j["order"] = ++order_;
    j["api"] = sample.api;
    j["type"] = sample.type;
    j["level"] = sample.level;
    j["custom_data"] = sample.custom_data;
    std::string body = j.dump();
    std::string signature = RawHmacHex(secret_, body);
    benchmark::DoNotOptimize(signature);
    queue_.push_back(std::move(body));
    if (queue_.size() > 4096) queue_.clear();
  }

 private:
  static EventData Sample() {
    EventData e = EventData::CreateEventData();
    e.type = kType;
    e.custom_data = kCustomData;
    return e;
  }
  const EventData sample_;
  const std::string secret_;
  int64_t order_;
  std::deque<std::string> queue_;
};

void BM_RawJsonAndHmac(benchmark::State& state) {
  BenchWorld world;
  RawEvents raw;
  for (auto _ : state) raw.Event();
}
BENCHMARK(BM_RawJsonAndHmac);

// ---- the ratio, paired ---------------------------------------------------------------------

// Both sides in one run, in alternating blocks (which side goes first alternates too), so that
// each repetition's ratio compares them under the same load; the summary takes the median of
// the repetitions' ratios.
void BM_PipelineOverFloor(benchmark::State& state) {
  BenchWorld world;
  RawEvents raw;
  constexpr int kBlock = 64;
  using Clock = std::chrono::steady_clock;
  Clock::duration sdk{}, floor{};
  bool sdkFirst = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool runSdk = (side == 0) == sdkFirst;
      const auto start = Clock::now();
      for (int i = 0; i < kBlock; ++i) runSdk ? SdkEvent() : raw.Event();
      (runSdk ? sdk : floor) += Clock::now() - start;
    }
    sdkFirst = !sdkFirst;
  }
  const double events = static_cast<double>(state.iterations()) * kBlock;
  const double sdkNs = std::chrono::duration<double, std::nano>(sdk).count() / events;
  const double floorNs = std::chrono::duration<double, std::nano>(floor).count() / events;
  state.counters["sdk_ns"] = sdkNs;
  state.counters["floor_ns"] = floorNs;
  state.counters["ratio"] = floorNs > 0 ? sdkNs / floorNs : 0;
  state.SetLabel("per event; target: ratio <= 1.5");
}
BENCHMARK(BM_PipelineOverFloor)->Unit(benchmark::kMicrosecond);

// ---- focus change with a long backlog -------------------------------------------------------

std::vector<WexoRequest> Backlog() {
  std::vector<WexoRequest> backlog;
  backlog.reserve(kPending);
  EventData event = EventData::CreateEventData();
  event.type = kType;
  event.custom_data = kCustomData;
  for (size_t i = 0; i < kPending; ++i) {
    WexoRequest request(WexoRequest::RequestType::EVENT, event);
    request.tryCount = static_cast<int32_t>(i % 7);
    request.lastTryTS = 1700000000000 + static_cast<int64_t>(i);
    backlog.push_back(std::move(request));
  }
  return backlog;
}

void BM_SaveQueue10k(benchmark::State& state) {
  BenchWorld world;
  const std::vector<WexoRequest> backlog = Backlog();
  for (auto _ : state) {
    state.PauseTiming();
    Queue::failedRequestQueue = backlog;
    state.ResumeTiming();
    Queue::SaveQueues();
  }
  if (!Queue::failedRequestQueue.empty()) state.SkipWithError("the queue file could not be written");
  state.counters["requests"] = static_cast<double>(kPending);
}
BENCHMARK(BM_SaveQueue10k)->Unit(benchmark::kMillisecond);

void BM_RestoreQueue10k(benchmark::State& state) {
  BenchWorld world;
  Queue::failedRequestQueue = Backlog();
  Queue::SaveQueues();
  for (auto _ : state) {
    state.PauseTiming();
    Queue::Reset();  // a fresh focus gain: nothing restored yet
    state.ResumeTiming();
    Queue::RebuildQueue();
  }
  if (Queue::failedRequestQueue.size() != kPending) state.SkipWithError("the queue file did not restore");
  state.counters["requests"] = static_cast<double>(kPending);
}
BENCHMARK(BM_RestoreQueue10k)->Unit(benchmark::kMillisecond);

/// The console table, plus each benchmark's real time per iteration for the ratio (the median
/// when repetitions are asked for).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerIteration;
  std::map<std::string, double> pairedRatio;  ///< the "ratio" counter (median when repeated)
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const std::string& name = run.run_name.function_name;
      const bool take = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
      if (!take) continue;
      nsPerIteration[name] = run.run_type == Run::RT_Aggregate
                                 ? run.GetAdjustedRealTime()
                                 : run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      if (auto ratio = run.counters.find("ratio"); ratio != run.counters.end()) pairedRatio[name] = ratio->second;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto sdk = reporter.nsPerIteration.find("BM_SdkEventPipeline");
  const auto raw = reporter.nsPerIteration.find("BM_RawJsonAndHmac");
  const auto prefs = reporter.nsPerIteration.find("BM_PreferenceReads");
  if (const auto paired = reporter.pairedRatio.find("BM_PipelineOverFloor"); paired != reporter.pairedRatio.end())
    std::printf("\nEVENT pipeline / raw serialise + HMAC, paired run by run: ratio %.2f (goal <= 1.50)\n", paired->second);
  if (sdk != reporter.nsPerIteration.end() && raw != reporter.nsPerIteration.end() && raw->second > 0) {
    std::printf("EVENT built+serialised+signed+queued: %.0f ns; raw nlohmann+HMAC: %.0f ns; ratio of medians %.2f\n",
                sdk->second, raw->second, sdk->second / raw->second);
    if (prefs != reporter.nsPerIteration.end())
      std::printf("of which the preferences store (order counter, player level): %.0f ns; ratio without it %.2f\n",
                  prefs->second, (sdk->second - prefs->second) / raw->second);
  }
  benchmark::Shutdown();
  return 0;
}
