#pragma once
// What arrived in a collector database, per payload kind, as a table or as JSON.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace collector {

struct KindSummary {
  std::string kind;
  int64_t count = 0;
  int64_t duplicates = 0;     ///< payloads whose body had arrived before (count - distinct bodies)
  int64_t lastSeq = 0;        ///< sequence number of the latest payload of this kind
  int64_t lastArrivedMs = 0;  ///< its arrival time, ms since 1970-01-01 UTC
  std::string lastBody;       ///< its body, whole
};

struct Report {
  std::vector<KindSummary> kinds;  ///< kinds that arrived, in endpoint order (unknown kinds last, by name)
  int64_t total = 0;               ///< payloads of all kinds
  int64_t duplicates = 0;          ///< payloads of all kinds whose body had arrived before
  int64_t totalBytes = 0;          ///< sum of their body sizes
  int64_t firstArrivedMs = 0;      ///< 0 when nothing arrived
  int64_t lastArrivedMs = 0;       ///< 0 when nothing arrived
};

/// Reads the database at `file` without changing it; throws StoreError when it is missing or is
/// not a collector database.
Report ReadReport(const std::filesystem::path& file);

/// One line per kind (kind, count, duplicates, the last payload's own fields), then the totals.
std::string FormatReportTable(const Report& report);

/// {"kinds":[{"kind","count","duplicates","last_seq","last_arrived_ms","last"}...],"total",
/// "duplicates","total_bytes","first_arrived_ms","last_arrived_ms"}; "last" is the whole last body.
nlohmann::ordered_json ReportToJson(const Report& report);

/// The fields a payload adds to the common ones every payload carries (platform, ids, device,
/// order, ...), as compact JSON; the body itself when it is no JSON object or adds nothing.
std::string OwnFields(std::string_view body);

/// The first `maxChars` characters of `body` on one line: control characters and runs of white
/// space become one space, a cut never splits a UTF-8 sequence, and "..." marks a cut.
std::string Summarize(std::string_view body, size_t maxChars = 80);

}  // namespace collector
