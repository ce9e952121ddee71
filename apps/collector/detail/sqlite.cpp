/*
 * Turns SQLite result codes into StoreError exceptions and gives handles an owner before a throw,
 * so error paths release them.
 */
#include "apps/collector/detail/sqlite.h"

namespace collector::detail {

Database OpenDatabase(const std::filesystem::path& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Database db(raw);  // owns the handle even when opening failed
  if (rc != SQLITE_OK) {
    // The handle is null when SQLite could not allocate it; there is then no connection to ask, so
    // the general text for the code is used.
    throw StoreError("cannot open database " + file.string() + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  // A statement that meets another connection's lock retries for up to 5000 ms before it fails as
  // busy.
  sqlite3_busy_timeout(db.get(), 5000);
  return db;
}

Statement Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  // The length is passed because the view need not be terminated. Only the first statement in
  // `sql` is compiled.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    Statement cleanup(raw);
    throw StoreError(std::string("database statement failed: ") + sqlite3_errmsg(db));
  }
  return Statement(raw);
}

void Execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied into a string because the buffer is freed before the throw.
    std::string text = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw StoreError("database statement failed: " + text);
  }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    throw StoreError(std::string("cannot bind value: ") + sqlite3_errmsg(sqlite3_db_handle(statement)));
  }
}

void BindInt(sqlite3_stmt* statement, int index, int64_t value) {
  if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) {
    throw StoreError(std::string("cannot bind value: ") + sqlite3_errmsg(sqlite3_db_handle(statement)));
  }
}

bool Step(sqlite3* db, sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw StoreError(std::string("database step failed: ") + sqlite3_errmsg(db));
}

std::string ColumnText(sqlite3_stmt* statement, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
  if (text == nullptr) return {};
  // The byte count is asked for after the text, since fetching the text may convert the value; it
  // also keeps embedded zero bytes.
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, index)));
}

}  // namespace collector::detail
