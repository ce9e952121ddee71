/*
 * Reads a collector database into a Report and renders that either as a fixed-width table or as
 * JSON. ReadReport does all the database work, and the two formatters use only the struct. Its
 * first query creates the row for each kind and the second fills in the duplicates, so their order
 * matters. The table shortens each last payload with OwnFields and then Summarize, while the JSON
 * carries it whole.
 */
#include "apps/collector/report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "apps/collector/detail/sqlite.h"
#include "apps/collector/endpoints.h"

namespace collector {

namespace {

// Milliseconds are cut to whole seconds: 1500 gives "1970-01-01 00:00:01 UTC". A time that
// gmtime_r cannot represent is returned as the plain number.
std::string FormatUtc(int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  if (gmtime_r(&seconds, &utc) == nullptr) return std::to_string(ms);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &utc);
  return std::string(text) + " UTC";
}

// The common part of every payload: the report shows what follows it.
constexpr std::array<std::string_view, 26> kCommonKeys = {
    "platform",   "creation_date", "session_id",   "session_num", "real_time_since_start_up", "user_id",
    "is_debug",   "idfa",          "idfv",         "ab_test_id",  "user_tag",                 "user_labels",
    "country_code", "bundle_id",   "app_version",  "build_no",    "device_model",             "os_version",
    "sdk_version", "engine_version", "lang",       "timezone_offset", "connection_type",      "consent_status",
    "order",      "api"};

// Text wider than the column is returned whole, so it pushes the rest of the row along instead of
// being cut.
std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

}  // namespace

Report ReadReport(const std::filesystem::path& file) {
  // Gives a missing path or a directory its own message. The read-only open that follows neither
  // creates nor changes the file.
  if (!std::filesystem::is_regular_file(file)) throw StoreError("no collector database at " + file.string());
  auto db = detail::OpenDatabase(file, SQLITE_OPEN_READONLY);
  Report report;
  // SQLite reads the file lazily, so a file that is no database usually opens without error and
  // first fails in here, as does one without a payloads table.
  try {
    // The inner query finds each kind's count and highest seq, and the join fetches the row with
    // that seq, which relies on seq being unique. Rows 1 EVENT, 2 USER, 3 EVENT give EVENT with
    // count 2 and row 3, and USER with count 1 and row 2.
    auto kinds = detail::Prepare(db.get(),
                                 "SELECT p.kind, k.n, p.seq, p.arrived_ms, p.body FROM payloads p JOIN "
                                 "(SELECT kind, COUNT(*) AS n, MAX(seq) AS last FROM payloads GROUP BY kind) k "
                                 "ON p.seq = k.last");
    while (detail::Step(db.get(), kinds.get())) {
      // The literal 0 is the duplicates field, set by the next query.
      report.kinds.push_back({detail::ColumnText(kinds.get(), 0), sqlite3_column_int64(kinds.get(), 1), 0,
                              sqlite3_column_int64(kinds.get(), 2), sqlite3_column_int64(kinds.get(), 3),
                              detail::ColumnText(kinds.get(), 4)});
    }
    // Counts the copies beyond the first of each distinct body: A, A, A, B gives 4 - 2 = 2. Equal
    // bodies under different kinds are not duplicates.
    auto duplicates = detail::Prepare(
        db.get(), "SELECT kind, COUNT(*) - COUNT(DISTINCT body) FROM payloads GROUP BY kind");
    while (detail::Step(db.get(), duplicates.get())) {
      const std::string kind = detail::ColumnText(duplicates.get(), 0);
      for (KindSummary& summary : report.kinds)
        if (summary.kind == kind) summary.duplicates = sqlite3_column_int64(duplicates.get(), 1);
      report.duplicates += sqlite3_column_int64(duplicates.get(), 1);
    }
    // The cast makes LENGTH count bytes instead of characters. Over an empty table SUM, MIN and
    // MAX are NULL, which COALESCE turns into 0.
    auto totals = detail::Prepare(
        db.get(), "SELECT COUNT(*), COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0), COALESCE(MIN(arrived_ms), 0), "
                  "COALESCE(MAX(arrived_ms), 0) FROM payloads");
    // The result needs no test: an aggregate without GROUP BY gives exactly one row, even for an
    // empty table.
    detail::Step(db.get(), totals.get());
    report.total = sqlite3_column_int64(totals.get(), 0);
    report.totalBytes = sqlite3_column_int64(totals.get(), 1);
    report.firstArrivedMs = sqlite3_column_int64(totals.get(), 2);
    report.lastArrivedMs = sqlite3_column_int64(totals.get(), 3);
  } catch (const StoreError& e) {
    throw StoreError(file.string() + " is not a collector database (" + e.what() + ")");
  }
  std::sort(report.kinds.begin(), report.kinds.end(), [](const KindSummary& a, const KindSummary& b) {
    // One past the last valid position, so kinds not in kEndpoints sort after the known ones and
    // by name among themselves.
    const size_t unknown = kEndpoints.size();
    const size_t orderA = KindOrder(a.kind).value_or(unknown), orderB = KindOrder(b.kind).value_or(unknown);
    return orderA != orderB ? orderA < orderB : a.kind < b.kind;
  });
  return report;
}

// Collapses each run of spaces and control characters to one space and limits the characters, not
// bytes. The dots come on top of the limit: "a  bcd" with maxChars 3 gives "a b...".
std::string Summarize(std::string_view body, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  bool pendingSpace = false;
  for (size_t i = 0; i < body.size();) {
    const auto byte = static_cast<unsigned char>(body[i]);
    if (byte < 0x20 || byte == 0x7f || byte == ' ') {
      // The space is only noted here and written before the next visible character, so leading and
      // trailing blanks never reach the output.
      pendingSpace = !out.empty();
      ++i;
      continue;
    }
    // Length of this UTF-8 sequence; a stray continuation or invalid lead byte counts as one.
    size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3 : (byte >> 3) == 0x1e ? 4 : 1;
    length = std::min(length, body.size() - i);
    // A pending space and the character after it are admitted together or not at all, so no space
    // is left before the dots.
    const size_t needed = (pendingSpace ? 1 : 0) + 1;
    if (chars + needed > maxChars) {
      out += "...";
      return out;
    }
    if (pendingSpace) {
      out += ' ';
      ++chars;
      pendingSpace = false;
    }
    out.append(body.substr(i, length));
    ++chars;
    i += length;
  }
  return out;
}

// {"platform":"ios","amount":5} becomes {"amount":5}, with key order kept. A body that is not a
// JSON object, or that has only common keys, is returned whole.
std::string OwnFields(std::string_view body) {
  const nlohmann::ordered_json payload = nlohmann::ordered_json::parse(body, nullptr, false);
  if (!payload.is_object()) return std::string(body);
  nlohmann::ordered_json own = nlohmann::ordered_json::object();
  for (const auto& [key, value] : payload.items())
    if (std::find(kCommonKeys.begin(), kCommonKeys.end(), key) == kCommonKeys.end()) own[key] = value;
  if (own.empty()) return std::string(body);
  return own.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string FormatReportTable(const Report& report) {
  // The longest kind in kEndpoints, TRANSACTION, has 11 characters, so 12 leaves one blank after
  // it.
  constexpr size_t kKindWidth = 12, kCountWidth = 7;
  std::string out =
      PadRight("KIND", kKindWidth) + PadLeft("COUNT", kCountWidth) + PadLeft("DUPES", kCountWidth) + "  LAST PAYLOAD\n";
  for (const KindSummary& kind : report.kinds) {
    out += PadRight(kind.kind, kKindWidth) + PadLeft(std::to_string(kind.count), kCountWidth) +
           PadLeft(std::to_string(kind.duplicates), kCountWidth) + "  " + Summarize(OwnFields(kind.lastBody)) + "\n";
  }
  out += PadRight("TOTAL", kKindWidth) + PadLeft(std::to_string(report.total), kCountWidth) +
         PadLeft(std::to_string(report.duplicates), kCountWidth) + "  " + std::to_string(report.totalBytes) + " bytes";
  // Without payloads both times are 0 and would print as dates in 1970.
  if (report.total > 0) {
    out += ", " + FormatUtc(report.firstArrivedMs) + " to " + FormatUtc(report.lastArrivedMs);
  }
  out += "\n";
  return out;
}

nlohmann::ordered_json ReportToJson(const Report& report) {
  nlohmann::ordered_json kinds = nlohmann::ordered_json::array();
  for (const KindSummary& kind : report.kinds) {
    // "last" is the stored body as one JSON string, not parsed into nested JSON.
    kinds.push_back({{"kind", kind.kind},
                     {"count", kind.count},
                     {"duplicates", kind.duplicates},
                     {"last_seq", kind.lastSeq},
                     {"last_arrived_ms", kind.lastArrivedMs},
                     {"last", kind.lastBody}});
  }
  return {{"kinds", std::move(kinds)},
          {"total", report.total},
          {"duplicates", report.duplicates},
          {"total_bytes", report.totalBytes},
          {"first_arrived_ms", report.firstArrivedMs},
          {"last_arrived_ms", report.lastArrivedMs}};
}

}  // namespace collector
