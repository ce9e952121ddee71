// Cost of building, serialising and parsing SDK payloads: one of these runs per analytics event,
// and the queue file is parsed once per focus gain.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/storage/file_store.h"
#include "engine/storage/files.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/preferences_store.h"
#include "wexosdk/custom_data.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/queue_data.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_request.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;

// Fills three fields by hand instead of calling CreateEventData, so the serialise and parse
// benchmarks work on the same body in every run.
EventData SampleEvent() {
  EventData event;
  event.type = "level-restarted";
  event.user_id = "0123456789abcdef";
  event.custom_data = R"({"level": "12","moves": "34"})";
  return event;
}

void BM_SerializeEvent(benchmark::State& state) {
  const EventData event = SampleEvent();
  for (auto _ : state) benchmark::DoNotOptimize(event.ToJsonText());
}
BENCHMARK(BM_SerializeEvent);

void BM_BuildEvent(benchmark::State& state) {
  // Includes reading the device facts and consuming an order number from the store.
  const auto folder = std::filesystem::temp_directory_path() / "wexosdk-bench";
  std::filesystem::create_directories(folder);
  engine::PreferencesStore prefs("");
  engine::FileStore files(folder);
  // Declared after the two stores, so the bindings are destroyed first and never refer to a store
  // that is gone.
  engine::PlayerPrefs::Binding prefsBinding(prefs);
  engine::Files::Binding filesBinding(files);
  // The library may call this function several times while it settles on an iteration count; the
  // reset keeps SDK state from one call out of the next.
  WexoBase::Reset();
  for (auto _ : state) benchmark::DoNotOptimize(EventData::CreateEventData());
  WexoBase::Reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildEvent);

void BM_ParseQueue(benchmark::State& state) {
  QueueData queueData;
  const std::string body = SampleEvent().ToJsonText();
  // The range is the Arg value, so the queue holds 1 or 100 requests with the same body.
  for (int i = 0; i < state.range(0); ++i) {
    WexoRequest request;
    request.url = "http://127.0.0.1:8787/v2/data/event";
    request.data = body;
    request.userId = "0123456789abcdef";
    request.requestType = WexoRequest::RequestType::EVENT;
    queueData.queue.push_back(request);
  }
  // Serialised once outside the timed loop, so that only parsing is measured.
  const std::string text = JsonSerializer::Serialize(queueData);
  for (auto _ : state) benchmark::DoNotOptimize(JsonSerializer::TryParse<QueueData>(text));
  // Turns the time into throughput, which makes the two queue lengths comparable: 1,000 iterations
  // over a 500-byte text count as 500,000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseQueue)->Arg(1)->Arg(100);

void BM_BuildCustomJson(benchmark::State& state) {
  CustomData bag;
  // One value of each kind (text, double, 64-bit integer, boolean, float), so the timing covers
  // each conversion.
  bag.AddObject("mediation", "max").AddObject("revenue", 0.0123456789).AddObject("latency", int64_t{250});
  bag.AddObject("ok", true).AddObject("ratio", 0.5f);
  for (auto _ : state) benchmark::DoNotOptimize(Utilities::BuildCustomJson(bag));
}
BENCHMARK(BM_BuildCustomJson);

}  // namespace

BENCHMARK_MAIN();
