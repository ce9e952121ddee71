#include "wexosdk/request_queue_system.h"

#include <cmath>
#include <iterator>
#include <optional>

#include "engine/core/time.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/queue_data.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_logger.h"
#include "wexosdk/wexo_network.h"

namespace WexoSDK {

namespace {

int64_t RetryDelayMs(int32_t tryCount) {
  // 1, 2, 4, ... 32 s, then 1 s again: the delay cycles without a limit on attempts.
  return static_cast<int64_t>(std::pow(2.0, tryCount % 6) * 1000.0);
}

}  // namespace

void RequestQueueSystem::AddToQueue(WexoRequest wexoRequest) {
  WexoLogger::Log(WexoRequest::RequestTypeName(wexoRequest.requestType));
  requestQueue.push_back(std::move(wexoRequest));
}

bool RequestQueueSystem::TryAddFailedRequest(WexoRequest wexoRequest) {
  if (failedRequestQueue.size() >= static_cast<size_t>(MAX_FAILED_COUNT)) {
    detail::platform::LogInfo("Failed Queue size -> " + std::to_string(failedRequestQueue.size()));
    return false;
  }
  failedRequestQueue.push_back(std::move(wexoRequest));
  return true;
}

void RequestQueueSystem::ProcessQueues(bool force) {
  if (!Wexo::IsInit() || !WexoNetwork::isOpenRequestSuccess) return;
  if (!force && !processQueues) return;

  do {
    if (requestQueue.empty()) break;
    WexoRequest next = std::move(requestQueue.front());
    requestQueue.pop_front();
    if (Wexo* sdk = Wexo::Instance()) {
      sdk->SendProcessQueue(std::move(next));
    } else {
      detail::platform::LogError("(Wexo) No SDK component to post " + WexoRequest::RequestTypeName(next.requestType) +
                                 " request; it is lost");
    }
  } while (force);

  const int64_t now = Utilities::Timestamp();
  for (size_t i = failedRequestQueue.size(); i-- > 0;) {
    if (IsDue(failedRequestQueue[i], now)) {
      WexoRequest due = std::move(failedRequestQueue[i]);
      failedRequestQueue.erase(failedRequestQueue.begin() + static_cast<std::ptrdiff_t>(i));
      AddToQueue(std::move(due));
    }
  }
}

bool RequestQueueSystem::IsDue(const WexoRequest& failedRequest, int64_t nowMs) {
  return nowMs - failedRequest.lastTryTS > RetryDelayMs(failedRequest.tryCount);
}

void RequestQueueSystem::ForceProcessQueue() { ProcessQueues(true); }

void RequestQueueSystem::SaveQueues() {
  failedRequestQueue.insert(failedRequestQueue.end(), std::make_move_iterator(requestQueue.begin()),
                            std::make_move_iterator(requestQueue.end()));
  requestQueue.clear();

  DataModels::QueueData queueData;
  queueData.queue = failedRequestQueue;
  const std::string json = DataModels::JsonSerializer::Serialize(queueData);
  if (WexoLogger::LogModeActive()) WexoLogger::Log("QUEUE -> " + json);  // a large queue is megabytes
  // Only a written file may take the requests' place; otherwise they wait in memory for the
  // next save or the next pass.
  if (!Utilities::SaveToFile(QUEUE_DATA_FILE, json)) return;
  failedRequestQueue.clear();
  _fileNotRestored = true;
  _savedForBackground = true;
}

void RequestQueueSystem::RebuildQueue() {
  // After a restore the file holds what is already in memory (or was sent since): reading it
  // again would send those twice.
  _savedForBackground = false;
  if (!_fileNotRestored) return;
  std::optional<DataModels::QueueData> queueData;
  if (!Utilities::IsFileExists(QUEUE_DATA_FILE) ||
      !Utilities::TryJsonConvertByFileName(QUEUE_DATA_FILE, queueData) || !queueData)
    return;
  _fileNotRestored = false;

  std::vector<WexoRequest> restored = std::move(queueData->queue);
  for (WexoRequest& request : restored) {
    request.url = WexoRequest::GetRequestUrl(request.requestType);
    request.tryCount = 0;
  }
  // Failure replies that came in while the application was in the background are kept.
  restored.insert(restored.end(), std::make_move_iterator(failedRequestQueue.begin()),
                  std::make_move_iterator(failedRequestQueue.end()));
  failedRequestQueue = std::move(restored);
}

void RequestQueueSystem::HandleSuccessResponse(const std::string& jsonResponse) {
  WexoLogger::Log("Post Success");
  WexoLogger::Log(jsonResponse);
  processQueues = true;
}

void RequestQueueSystem::HandleFailedRequest(const std::string& jsonResponse) {
  WexoLogger::Log("Post Error");
  processQueues = true;
  auto parsed = DataModels::JsonSerializer::Parse<WexoRequest>(jsonResponse);
  if (parsed.status == DataModels::ParseStatus::Error) {
    detail::platform::LogError("(Wexo) Failed request reply is not a request: " + parsed.error);
    return;
  }
  if (parsed.value) TryAddFailedRequest(std::move(*parsed.value));
  // A failure that comes back after the queue was saved for the background (or for quitting)
  // would die with the process: merge it with the saved file and save again.
  if (_savedForBackground && !engine::Application::IsFocused()) {
    RebuildQueue();
    SaveQueues();
  }
}

void RequestQueueSystem::Reset() {
  requestQueue.clear();
  failedRequestQueue.clear();
  processQueues = true;
  _fileNotRestored = true;
  _savedForBackground = false;
}

}  // namespace WexoSDK
