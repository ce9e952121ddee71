#pragma once
// The collector's SQLite database: every accepted payload, and the devices that have asked for a user.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "apps/collector/detail/sqlite.h"

namespace collector {

struct StoredPayload {
  int64_t seq = 0;        ///< arrival sequence number, 1, 2, ... per database
  std::string kind;       ///< "USER", "EVENT", ...
  int64_t arrivedMs = 0;  ///< arrival time, ms since 1970-01-01 UTC
  std::string body;       ///< the body exactly as received
};

/// Thread-safe: the server's worker threads share one Store.
class Store {
 public:
  /// Opens the database at `file`, creating it and its tables when absent; throws StoreError.
  explicit Store(const std::filesystem::path& file);

  /// Appends one payload and returns its sequence number; throws StoreError.
  int64_t Add(std::string_view kind, int64_t arrivedMs, std::string_view body);

  /// Records that `deviceId` asked for a user at `seenMs`; true the first time this database sees it.
  bool RegisterDevice(std::string_view deviceId, int64_t seenMs);

  /// Every stored payload in arrival order.
  std::vector<StoredPayload> All() const;

  /// Number of stored payloads.
  int64_t Count() const;

 private:
  mutable std::mutex mutex_;
  detail::Database db_;
};

}  // namespace collector
