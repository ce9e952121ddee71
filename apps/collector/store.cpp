/*
 * Keeps payloads and device ids in two SQLite tables reached through one shared connection. Each
 * public method holds mutex_ for its whole run and prepares its own statement, so a statement
 * never outlives the call or crosses threads.
 */
#include "apps/collector/store.h"

namespace collector {

Store::Store(const std::filesystem::path& file)
    : db_(detail::OpenDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX)) {
  // WAL lets `report` read while the service keeps writing.
  detail::Execute(db_.get(), "PRAGMA journal_mode=WAL;");
  // IF NOT EXISTS leaves the data of an existing database alone. AUTOINCREMENT keeps a seq from
  // being reused even if rows are deleted.
  detail::Execute(db_.get(),
                  "CREATE TABLE IF NOT EXISTS payloads ("
                  "  seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                  "  kind TEXT NOT NULL,"
                  "  arrived_ms INTEGER NOT NULL,"
                  "  body TEXT NOT NULL);"
                  "CREATE INDEX IF NOT EXISTS payloads_by_kind ON payloads(kind, seq);"
                  "CREATE TABLE IF NOT EXISTS devices ("
                  "  device_id TEXT PRIMARY KEY,"
                  "  first_seen_ms INTEGER NOT NULL);");
}

int64_t Store::Add(std::string_view kind, int64_t arrivedMs, std::string_view body) {
  std::lock_guard lock(mutex_);
  auto insert = detail::Prepare(db_.get(), "INSERT INTO payloads(kind, arrived_ms, body) VALUES (?1, ?2, ?3)");
  detail::BindText(insert.get(), 1, kind);
  detail::BindInt(insert.get(), 2, arrivedMs);
  detail::BindText(insert.get(), 3, body);
  detail::Step(db_.get(), insert.get());
  // The last rowid belongs to the connection, not the statement, so the lock must span the insert
  // and this read; otherwise another thread's number could come back.
  return sqlite3_last_insert_rowid(db_.get());
}

bool Store::RegisterDevice(std::string_view deviceId, int64_t seenMs) {
  std::lock_guard lock(mutex_);
  auto insert = detail::Prepare(db_.get(), "INSERT OR IGNORE INTO devices(device_id, first_seen_ms) VALUES (?1, ?2)");
  detail::BindText(insert.get(), 1, deviceId);
  detail::BindInt(insert.get(), 2, seenMs);
  detail::Step(db_.get(), insert.get());
  // A known device makes the insert a no-op with 0 changes, and its original first_seen_ms stays.
  return sqlite3_changes(db_.get()) > 0;
}

std::vector<StoredPayload> Store::All() const {
  std::lock_guard lock(mutex_);
  auto select = detail::Prepare(db_.get(), "SELECT seq, kind, arrived_ms, body FROM payloads ORDER BY seq");
  std::vector<StoredPayload> rows;
  while (detail::Step(db_.get(), select.get())) {
    rows.push_back({sqlite3_column_int64(select.get(), 0), detail::ColumnText(select.get(), 1),
                    sqlite3_column_int64(select.get(), 2), detail::ColumnText(select.get(), 3)});
  }
  return rows;
}

int64_t Store::Count() const {
  std::lock_guard lock(mutex_);
  auto count = detail::Prepare(db_.get(), "SELECT COUNT(*) FROM payloads");
  // COUNT(*) yields exactly one row, even for an empty table, so the result of Step needs no test.
  detail::Step(db_.get(), count.get());
  return sqlite3_column_int64(count.get(), 0);
}

}  // namespace collector
