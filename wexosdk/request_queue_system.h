#pragma once
// Requests between being built and being confirmed by the collection service: a send queue, the
// requests handed to the device bridge and not answered yet, a list of failed requests waiting
// out their retry delay, and the requests that wait for the user id.
//
// The queue file mirrors all of them: whatever has not been confirmed is in the file, so a crash
// or a quit loses nothing (a request can be sent twice only if the process dies between sending
// it and recording its confirmation). A new request is in the file by the end of the frame that
// accepted it (while quitting: by the end of the quit), and always before it is posted. Other changes (attempts, confirmations) are
// written at the end of their frame; when the file is large, those writes are spaced so that
// writing takes at most a tenth of the time, and the file is always written on focus loss and
// at shutdown.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "wexosdk/wexo_request.h"

namespace WexoSDK {

class RequestQueueSystem {
 public:
  /// Capacity of the failed list; further failures wait behind it, none is dropped.
  static constexpr int MAX_FAILED_COUNT = 100;
  /// Requests handed to the bridge at once; bounds the work left open when the game quits.
  static constexpr int MAX_IN_FLIGHT = 16;
  /// A request the bridge has not answered for this long (ms) is treated as failed.
  static constexpr int64_t IN_FLIGHT_EXPIRY_MS = 120000;
  /// Name of the queue file in the persistent data folder.
  static inline const std::string QUEUE_DATA_FILE = "MIRSK_REQUEST_QUEUE";

  /// Requests waiting to be posted, oldest first; unbounded.
  static inline std::deque<WexoRequest> requestQueue;
  /// Requests waiting for their retry delay to pass.
  static inline std::vector<WexoRequest> failedRequestQueue;
  /// Failed requests beyond MAX_FAILED_COUNT; they join the failed list as it drains.
  static inline std::deque<WexoRequest> heldRequests;
  /// Requests handed to the bridge and not answered yet.
  static inline std::vector<WexoRequest> inFlightRequests;
  /// Requests built before the user id was known; sent once it is.
  static inline std::vector<WexoRequest> awaitingUserId;
  /// Whether the per-frame pass may post.
  static inline bool processQueues = true;
  /// The application is in the background (or quitting): only a forced pass starts posts, since
  /// what starts then might be cut off; it waits safely in the file instead.
  static inline bool inBackground = false;
  /// The application is quitting: the file is written once more at shutdown, within the quit's
  /// grace time, so the writes in between are skipped (a large file would only lengthen the quit).
  static inline bool quitting = false;

  /// Appends to the send queue and logs the kind's name.
  static void AddToQueue(WexoRequest wexoRequest);
  /// Appends to the failed list unless it already holds MAX_FAILED_COUNT requests (then the
  /// engine log says "Failed Queue size -> " and the count, and false is returned).
  static bool TryAddFailedRequest(WexoRequest wexoRequest);

  /// One pass. Always: requests waiting for the user id move to the send queue once it is
  /// known, and a changed queue is written when due. Once the SDK is initialised and the open
  /// request succeeded: posts the oldest queued request (when allowed and not inBackground; when
  /// forced, as many as the in-flight limit takes), then moves failed requests whose delay of
  /// 2^(tryCount mod 6) s has passed back to the send queue.
  static void ProcessQueues(bool force);
  /// True when a failed request's retry delay, 2^(tryCount mod 6) s, has passed by nowMs.
  static bool IsDue(const WexoRequest& failedRequest, int64_t nowMs);
  /// ProcessQueues(true).
  static void ForceProcessQueue();

  /// Writes every unconfirmed request to the queue file now. The lists stay as they are: the
  /// file mirrors them. False (logged) when the file could not be written.
  static bool SaveQueues();
  /// The first call of a run brings the saved requests back into the failed list with tryCount
  /// 0, their addresses rebuilt and an attempt time in the future taken as now; later calls do
  /// nothing, since memory already holds everything the file does. An unreadable file is moved
  /// aside (kept), reported once and the run goes on. Also removes stale temporary files.
  static void RebuildQueue();

  /// A post the bridge reports as confirmed (2xx), given as the request JSON: it leaves the queue.
  static void HandleConfirmedRequest(const std::string& jsonRequest);
  /// The bridge's success reply: logged; the passes may post again.
  static void HandleSuccessResponse(const std::string& jsonResponse);
  /// The bridge's failure reply (the request as JSON): back to the failed list for a retry.
  /// Text that is no request is logged as an error and nothing is added.
  static void HandleFailedRequest(const std::string& jsonResponse);
  /// The service refused the request as permanently bad (the request JSON with an added
  /// "status"): it is dropped and logged once at warning level with the status.
  static void HandleRejectedRequest(const std::string& jsonRequest);

  /// Called by a post routine: the attempt is recorded on the in-flight copy of the request.
  static void RecordAttempt(const WexoRequest& wexoRequest);
  /// Called by a post routine for a request without user id: it waits for the user id.
  static void AwaitUserId(const WexoRequest& wexoRequest);
  /// Called by a post routine that could not hand the request over: it waits for a retry.
  static void ReturnUnsent(const WexoRequest& wexoRequest);

  /// Every unconfirmed request, in the order the queue file lists them.
  static size_t PendingCount();

  /// Empties every list and allows posting, for a fresh start of the SDK (tests).
  static void Reset();

 private:
  static bool TakeInFlight(const std::string& data, WexoRequest* taken);
  static void PersistIfDue();
  static void MoveWaitingForUserId();

  static inline bool _restored = false;  // the file has been read (or found absent) this run
  static inline bool _dirty = false;     // memory differs from the file
  static inline size_t _unsavedTail = 0;  // requests at the back of the send queue the file has never held
  static inline double _lastSaveEnd = -1.0;       // real seconds
  static inline double _lastSaveDuration = 0.0;   // real seconds
};

}  // namespace WexoSDK
