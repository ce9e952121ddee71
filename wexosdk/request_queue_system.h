#pragma once
// Requests between being built and being handed to the device bridge: a send queue, a list
// of failed requests waiting out their retry delay, and the file that keeps both across a
// loss of focus.

#include <deque>
#include <string>
#include <vector>

#include "wexosdk/wexo_request.h"

namespace WexoSDK {

class RequestQueueSystem {
 public:
  /// Capacity of the failed list for bridge failures.
  static constexpr int MAX_FAILED_COUNT = 100;
  /// Name of the queue file in the persistent data folder.
  static inline const std::string QUEUE_DATA_FILE = "MIRSK_REQUEST_QUEUE";

  /// Requests waiting to be posted, oldest first; unbounded.
  static inline std::deque<WexoRequest> requestQueue;
  /// Requests waiting for their retry delay to pass.
  static inline std::vector<WexoRequest> failedRequestQueue;
  /// Whether the per-frame pass may post.
  static inline bool processQueues = true;

  /// Appends to the send queue and logs the kind's name.
  static void AddToQueue(WexoRequest wexoRequest);
  /// Appends to the failed list unless it already holds MAX_FAILED_COUNT requests (then the
  /// engine log says "Failed Queue size -> " and the count, and the request is refused).
  static bool TryAddFailedRequest(WexoRequest wexoRequest);

  /// One pass, once the SDK is initialised and the open request succeeded: posts the oldest
  /// queued request (all of them when forced, or when processQueues allows one), then moves
  /// failed requests whose delay of 2^(tryCount mod 6) s has passed back to the send queue.
  static void ProcessQueues(bool force);
  /// True when a failed request's retry delay, 2^(tryCount mod 6) s, has passed by nowMs.
  static bool IsDue(const WexoRequest& failedRequest, int64_t nowMs);
  /// ProcessQueues(true).
  static void ForceProcessQueue();

  /// Writes every pending request (failed list, then the send queue) to the queue file and
  /// empties both lists. If the file cannot be written, the requests stay in the failed list.
  static void SaveQueues();
  /// Brings the saved requests back into the failed list with tryCount 0 and their addresses
  /// rebuilt, ahead of any request that is still held in memory.
  static void RebuildQueue();

  /// The bridge's success reply: logged; the passes may post again.
  static void HandleSuccessResponse(const std::string& jsonResponse);
  /// The bridge's failure reply (the request as JSON): offered to the failed list. Text that
  /// is no request is logged as an error and nothing is added.
  static void HandleFailedRequest(const std::string& jsonResponse);

  /// Empties both lists and allows posting, for a fresh start of the SDK (tests).
  static void Reset();

 private:
  /// The queue file still holds requests this run has not restored yet.
  static inline bool _fileNotRestored = true;
  static inline bool _savedForBackground = false;  // saved on losing focus, not restored since
};

}  // namespace WexoSDK
