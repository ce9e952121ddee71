#pragma once
// Internal: owning SQLite handles and the few helpers the collector needs. No compatibility promise.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace collector {

/// A database that cannot be opened, read or written; the message names the file and the cause.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// Opens `file` with SQLITE_OPEN_* `flags`; throws StoreError naming the file on failure.
Database OpenDatabase(const std::filesystem::path& file, int flags);

/// Compiles one statement; throws StoreError with SQLite's message.
Statement Prepare(sqlite3* db, std::string_view sql);

/// Runs statements that return no rows; throws StoreError with SQLite's message.
void Execute(sqlite3* db, const char* sql);

/// Binds text (copied by SQLite) to 1-based parameter `index`; throws StoreError on failure.
void BindText(sqlite3_stmt* statement, int index, std::string_view text);

/// Binds an integer to 1-based parameter `index`; throws StoreError on failure.
void BindInt(sqlite3_stmt* statement, int index, int64_t value);

/// Steps once: true for a row, false when done; throws StoreError on failure.
bool Step(sqlite3* db, sqlite3_stmt* statement);

/// Column `index` of the current row as text ("" for NULL), byte for byte.
std::string ColumnText(sqlite3_stmt* statement, int index);

}  // namespace detail
}  // namespace collector
