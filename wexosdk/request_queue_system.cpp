#include "wexosdk/request_queue_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>

#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/queue_data.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_logger.h"
#include "wexosdk/wexo_network.h"

namespace WexoSDK {

namespace {

using Json = DataModels::JsonSerializer::Json;

int64_t RetryDelayMs(int32_t tryCount) {
  // 1, 2, 4, ... 32 s, then 1 s again: the delay cycles without a limit on attempts. The
  // remainder is taken as non-negative so that a hostile file's negative count stays in range.
  const int32_t step = ((tryCount % 6) + 6) % 6;
  return static_cast<int64_t>(std::pow(2.0, step) * 1000.0);
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The user id, when the user request has answered with one.
const std::string* KnownUserId() {
  const auto& user = WexoBase::_UserResponse;
  return user && !user->user_id.empty() ? &user->user_id : nullptr;
}

// Fills the response-derived fields that a payload built before the start-up replies lacks, so
// that it can be sent instead of dropped. Only those fields change; the rest is kept as built.
void FillUserFields(WexoRequest& request, const std::string& userId) {
  auto parsed = DataModels::JsonSerializer::Parse<DataModels::BaseData>(request.data);
  if (parsed.status == DataModels::ParseStatus::Ok) {
    Json body = Json::parse(request.data, nullptr, /*allow_exceptions=*/false);
    if (body.is_object()) {
      body["user_id"] = userId;
      const auto& user = WexoBase::_UserResponse;
      if (user && body.value("country_code", std::string()).empty()) body["country_code"] = user->country_code;
      if (const auto& init = WexoBase::_InitResponse) {
        body["is_debug"] = init->is_debug;
        body["ab_test_id"] = init->ab_test_id;
        body["user_tag"] = init->user_tag;
      }
      request.data = DataModels::JsonSerializer::Dump(body);
    }
  }
  request.userId = userId;
}

// The request JSON of a bridge reply; absent (logged) when the text is no request.
std::optional<WexoRequest> ParseReply(const std::string& text, const char* what) {
  auto parsed = DataModels::JsonSerializer::Parse<WexoRequest>(text);
  if (parsed.status == DataModels::ParseStatus::Error) {
    detail::platform::LogError(std::string("(Wexo) ") + what + " reply is not a request: " + parsed.error);
    return std::nullopt;
  }
  return std::move(parsed.value);
}

}  // namespace

// [SECTION] adding and posting

void RequestQueueSystem::AddToQueue(WexoRequest wexoRequest) {
  WexoLogger::Log(WexoRequest::RequestTypeName(wexoRequest.requestType));
  requestQueue.push_back(std::move(wexoRequest));
  _dirty = true;
  ++_unsavedTail;
}

bool RequestQueueSystem::TryAddFailedRequest(WexoRequest wexoRequest) {
  if (failedRequestQueue.size() >= static_cast<size_t>(MAX_FAILED_COUNT)) {
    detail::platform::LogInfo("Failed Queue size -> " + std::to_string(failedRequestQueue.size()));
    return false;
  }
  failedRequestQueue.push_back(std::move(wexoRequest));
  _dirty = true;
  return true;
}

void RequestQueueSystem::ProcessQueues(bool force) {
  MoveWaitingForUserId();
  if (Wexo::IsInit() && WexoNetwork::isOpenRequestSuccess && (force || processQueues)) {
    const bool mayPost = force || !inBackground;
    // A request must be in the file before it leaves: otherwise a crash right after the post
    // (the service may refuse it) would leave no trace of it at all.
    const size_t slots = inFlightRequests.size() < static_cast<size_t>(MAX_IN_FLIGHT)
                             ? static_cast<size_t>(MAX_IN_FLIGHT) - inFlightRequests.size()
                             : 0;
    const size_t toPost = mayPost ? std::min(requestQueue.size(), force ? slots : std::min<size_t>(slots, 1)) : 0;
    // New requests sit at the back; only when one of them is about to go is a write needed.
    if (_restored && _unsavedTail > 0 && toPost > requestQueue.size() - std::min(_unsavedTail, requestQueue.size()))
      SaveQueues();
    while (mayPost && !requestQueue.empty() && inFlightRequests.size() < static_cast<size_t>(MAX_IN_FLIGHT)) {
      WexoRequest next = std::move(requestQueue.front());
      requestQueue.pop_front();
      _dirty = true;
      if (Wexo* sdk = Wexo::Instance()) {
        inFlightRequests.push_back(next);
        sdk->SendProcessQueue(std::move(next));
      } else {
        requestQueue.push_front(std::move(next));  // kept for a later pass or run
        break;
      }
      if (!force) break;
    }

    const int64_t now = Utilities::Timestamp();
    for (size_t i = inFlightRequests.size(); i-- > 0;) {
      // An answer that never comes (a lost bridge reply) must not hold a slot for ever.
      if (now - inFlightRequests[i].lastTryTS > IN_FLIGHT_EXPIRY_MS && inFlightRequests[i].lastTryTS > 0) {
        heldRequests.push_back(std::move(inFlightRequests[i]));
        inFlightRequests.erase(inFlightRequests.begin() + static_cast<std::ptrdiff_t>(i));
        _dirty = true;
      }
    }
    // Due requests re-enter the send queue from the last to the first; one sweep keeps this
    // linear for a large restored list.
    std::vector<WexoRequest> waiting, due;
    for (size_t i = failedRequestQueue.size(); i-- > 0;) {
      WexoRequest& failed = failedRequestQueue[i];
      // A time in the future (the clock was set back) counts as now, or it would never be due.
      if (failed.lastTryTS > now) {
        failed.lastTryTS = now;
        _dirty = true;
      }
      (IsDue(failed, now) ? due : waiting).push_back(std::move(failed));
    }
    std::reverse(waiting.begin(), waiting.end());
    failedRequestQueue = std::move(waiting);
    for (WexoRequest& request : due) {
      WexoLogger::Log(WexoRequest::RequestTypeName(request.requestType));
      requestQueue.push_back(std::move(request));  // already in the file, as a failed request
    }
    while (!heldRequests.empty() && failedRequestQueue.size() < static_cast<size_t>(MAX_FAILED_COUNT)) {
      failedRequestQueue.push_back(std::move(heldRequests.front()));
      heldRequests.pop_front();
    }
  }
  PersistIfDue();
}

bool RequestQueueSystem::IsDue(const WexoRequest& failedRequest, int64_t nowMs) {
  const int64_t last = std::min(failedRequest.lastTryTS, nowMs);
  return nowMs - last > RetryDelayMs(failedRequest.tryCount);
}

void RequestQueueSystem::ForceProcessQueue() { ProcessQueues(true); }

void RequestQueueSystem::MoveWaitingForUserId() {
  if (awaitingUserId.empty()) return;
  const std::string* userId = KnownUserId();
  if (!userId) return;
  for (WexoRequest& request : awaitingUserId) {
    FillUserFields(request, *userId);
    requestQueue.push_back(std::move(request));
  }
  awaitingUserId.clear();
  _dirty = true;
}

// [SECTION] outcomes reported by the post routine and the bridge

bool RequestQueueSystem::TakeInFlight(const std::string& data, WexoRequest* taken) {
  auto it = std::find_if(inFlightRequests.begin(), inFlightRequests.end(),
                         [&](const WexoRequest& r) { return r.data == data; });
  if (it == inFlightRequests.end()) return false;
  if (taken) *taken = std::move(*it);
  inFlightRequests.erase(it);
  _dirty = true;
  return true;
}

void RequestQueueSystem::RecordAttempt(const WexoRequest& wexoRequest) {
  for (WexoRequest& r : inFlightRequests) {
    if (r.data == wexoRequest.data) {
      r.tryCount = wexoRequest.tryCount;
      r.lastTryTS = wexoRequest.lastTryTS;
      _dirty = true;
      return;
    }
  }
}

void RequestQueueSystem::AwaitUserId(const WexoRequest& wexoRequest) {
  WexoRequest waiting;
  if (!TakeInFlight(wexoRequest.data, &waiting)) waiting = wexoRequest;
  if (const std::string* userId = KnownUserId()) {
    FillUserFields(waiting, *userId);
    requestQueue.push_back(std::move(waiting));
  } else {
    WexoLogger::Log("Request waits for the user id -> " + waiting.url);
    awaitingUserId.push_back(std::move(waiting));
  }
  _dirty = true;
}

void RequestQueueSystem::ReturnUnsent(const WexoRequest& wexoRequest) {
  WexoRequest unsent;
  if (!TakeInFlight(wexoRequest.data, &unsent)) unsent = wexoRequest;
  unsent.tryCount = wexoRequest.tryCount;
  unsent.lastTryTS = wexoRequest.lastTryTS;
  if (!TryAddFailedRequest(unsent)) heldRequests.push_back(std::move(unsent));
  _dirty = true;
}

void RequestQueueSystem::HandleConfirmedRequest(const std::string& jsonRequest) {
  const auto confirmed = ParseReply(jsonRequest, "Confirmation");
  if (confirmed) TakeInFlight(confirmed->data, nullptr);
  PersistIfDue();
}

void RequestQueueSystem::HandleSuccessResponse(const std::string& jsonResponse) {
  WexoLogger::Log("Post Success");
  WexoLogger::Log(WexoLogger::Excerpt(jsonResponse));
  processQueues = true;
}

void RequestQueueSystem::HandleFailedRequest(const std::string& jsonResponse) {
  WexoLogger::Log("Post Error");
  processQueues = true;
  auto failed = ParseReply(jsonResponse, "Failed request");
  if (!failed) return;
  WexoRequest ours;
  if (TakeInFlight(failed->data, &ours)) {
    // The bridge's copy carries the attempt; ours carries the kind and user id as queued.
    ours.tryCount = failed->tryCount;
    ours.lastTryTS = failed->lastTryTS;
    failed = std::move(ours);
  }
  if (!TryAddFailedRequest(*failed)) heldRequests.push_back(std::move(*failed));
  _dirty = true;
  PersistIfDue();
}

void RequestQueueSystem::HandleRejectedRequest(const std::string& jsonRequest) {
  processQueues = true;
  const auto rejected = ParseReply(jsonRequest, "Rejected request");
  if (!rejected) return;
  const Json reply = Json::parse(jsonRequest, nullptr, /*allow_exceptions=*/false);
  const long status = reply.is_object() && reply.contains("status") && reply["status"].is_number_integer()
                          ? reply["status"].get<long>()
                          : 0;
  TakeInFlight(rejected->data, nullptr);
  detail::platform::LogWarning("(Wexo) The service refused a " + WexoRequest::RequestTypeName(rejected->requestType) +
                               " request with status " + std::to_string(status) +
                               "; it is dropped: " + WexoLogger::Excerpt(rejected->data));
  PersistIfDue();
}

// [SECTION] the queue file

size_t RequestQueueSystem::PendingCount() {
  return inFlightRequests.size() + failedRequestQueue.size() + heldRequests.size() + requestQueue.size() +
         awaitingUserId.size();
}

bool RequestQueueSystem::SaveQueues() {
  // Writing before the saved requests were read would replace them.
  if (!_restored) RebuildQueue();
  const double begin = SteadySeconds();
  // Written directly rather than through a JSON tree: for tens of thousands of requests the
  // tree would triple the work. The text is the same the serializer writes.
  std::string json = "{\"queue\":[";
  size_t count = 0;
  auto append = [&](const WexoRequest& r) {
    if (count++ > 0) json += ',';
    json += "{\"url\":";
    json += DataModels::JsonSerializer::Dump(Json(r.url));
    json += ",\"data\":";
    json += DataModels::JsonSerializer::Dump(Json(r.data));
    json += ",\"tryCount\":" + std::to_string(r.tryCount) + ",\"lastTryTS\":" + std::to_string(r.lastTryTS);
    json += ",\"userId\":";
    json += DataModels::JsonSerializer::Dump(Json(r.userId));
    json += ",\"requestType\":" + std::to_string(static_cast<int32_t>(r.requestType)) + "}";
  };
  for (const WexoRequest& r : inFlightRequests) append(r);
  for (const WexoRequest& r : failedRequestQueue) append(r);
  for (const WexoRequest& r : heldRequests) append(r);
  for (const WexoRequest& r : requestQueue) append(r);
  for (const WexoRequest& r : awaitingUserId) append(r);
  json += "]}";
  if (WexoLogger::LogModeActive())
    WexoLogger::Log("QUEUE -> " + std::to_string(count) + " requests " + WexoLogger::Excerpt(json));
  const bool written = Utilities::SaveToFile(QUEUE_DATA_FILE, json);
  const double end = SteadySeconds();
  _lastSaveEnd = end;
  _lastSaveDuration = end - begin;
  if (written) {
    _dirty = false;
    _unsavedTail = 0;
  }
  return written;
}

void RequestQueueSystem::PersistIfDue() {
  // While quitting, the write at shutdown follows within the grace time.
  if (!_dirty || !_restored || quitting) return;
  // New requests are written at once; other changes are spaced so that writing a large file
  // takes at most a tenth of the time.
  if (_unsavedTail == 0 && _lastSaveEnd >= 0.0 && SteadySeconds() - _lastSaveEnd < 9.0 * _lastSaveDuration) return;
  SaveQueues();
}

void RequestQueueSystem::RebuildQueue() {
  if (_restored) return;
  _restored = true;
  Utilities::RemoveStaleTempFiles(QUEUE_DATA_FILE);
  std::optional<DataModels::QueueData> queueData;
  if (!Utilities::IsFileExists(QUEUE_DATA_FILE) ||
      !Utilities::TryJsonConvertByFileName(QUEUE_DATA_FILE, queueData) || !queueData)
    return;

  const int64_t now = Utilities::Timestamp();
  std::vector<WexoRequest> restored = std::move(queueData->queue);
  for (WexoRequest& request : restored) {
    request.url = WexoRequest::GetRequestUrl(request.requestType);
    request.tryCount = 0;
    if (request.lastTryTS > now) request.lastTryTS = now;
  }
  // Requests built before the restore (at launch) follow the saved ones.
  restored.insert(restored.end(), std::make_move_iterator(failedRequestQueue.begin()),
                  std::make_move_iterator(failedRequestQueue.end()));
  failedRequestQueue = std::move(restored);
  _dirty = true;
}

void RequestQueueSystem::Reset() {
  requestQueue.clear();
  failedRequestQueue.clear();
  heldRequests.clear();
  inFlightRequests.clear();
  awaitingUserId.clear();
  processQueues = true;
  inBackground = false;
  _restored = false;
  _dirty = false;
  _unsavedTail = 0;
  quitting = false;
  _lastSaveEnd = -1.0;
  _lastSaveDuration = 0.0;
}

}  // namespace WexoSDK
