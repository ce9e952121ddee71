#include "engine/storage/detail/prefs_database.h"

#include <sqlite3.h>

#include <limits>

namespace engine::detail {

void SqliteCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void SqliteFinalizer::operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }

namespace {

// Long enough to ride out another process's brief write, short enough not to stall a frame
// for long when a second game instance holds the file.
constexpr int kBusyTimeoutMs = 100;

// The type is kept beside the value rather than read from SQLite's storage class: SQLite
// stores a NaN as NULL, and the column is readable by hand with the sqlite3 shell.
constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindText = "text";

// `value` has no declared type, so SQLite keeps each value exactly as bound (no affinity).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";

std::string MessageOf(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

// Resets the statement and drops its bindings when the call ends, whatever the outcome: a
// SELECT left on a row would pin an old WAL snapshot and hide later writes.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) noexcept : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL, and an empty string_view may carry one.
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool BindValue(sqlite3_stmt* statement, int kind_index, int value_index, const PrefValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    return BindText(statement, kind_index, kKindInt) && sqlite3_bind_int(statement, value_index, *i) == SQLITE_OK;
  }
  if (const auto* f = std::get_if<float>(&value)) {
    return BindText(statement, kind_index, kKindFloat) &&
           sqlite3_bind_double(statement, value_index, static_cast<double>(*f)) == SQLITE_OK;
  }
  return BindText(statement, kind_index, kKindText) &&
         BindText(statement, value_index, std::get<std::string>(value));
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  // sqlite3_column_text before sqlite3_column_bytes: the documented order that keeps the length right.
  const unsigned char* text = sqlite3_column_text(statement, column);
  const int bytes = sqlite3_column_bytes(statement, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)};
}

// A row in a shape this program never writes (edited by hand) reads as absent.
std::optional<PrefValue> ReadValue(sqlite3_stmt* statement) {
  const std::string_view kind = ColumnText(statement, 0);
  const int type = sqlite3_column_type(statement, 1);
  if (kind == kKindInt && type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(statement, 1);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return {};
    return PrefValue{static_cast<std::int32_t>(v)};
  }
  // SQLite binds a NaN as NULL.
  if (kind == kKindFloat && type == SQLITE_NULL) return PrefValue{std::numeric_limits<float>::quiet_NaN()};
  if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    return PrefValue{static_cast<float>(sqlite3_column_double(statement, 1))};
  }
  if (kind == kKindText && type == SQLITE_TEXT) return PrefValue{std::string(ColumnText(statement, 1))};
  return {};
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : MessageOf(db);
  sqlite3_free(message);
  return false;
}

bool PrepareOne(sqlite3* db, const char* sql, SqliteStatement& out, std::string& error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    error = MessageOf(db);
    return false;
  }
  out.reset(raw);
  return true;
}

SqliteHandle OpenConnection(const char* name, std::string& error) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  SqliteHandle db(raw);  // owns the handle even when the open failed
  if (rc != SQLITE_OK) {
    error = MessageOf(raw);
    return nullptr;
  }
  return db;
}

}  // namespace

PrefsDatabase::PrefsDatabase(SqliteHandle db) noexcept : db_(std::move(db)) {}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenFile(const std::filesystem::path& file, std::string& error) {
  SqliteHandle db = OpenConnection(file.c_str(), error);
  if (!db) return nullptr;
  std::unique_ptr<PrefsDatabase> out(new PrefsDatabase(std::move(db)));
  sqlite3* raw = out->db_.get();
  if (sqlite3_db_readonly(raw, "main") == 1) {
    out->read_only_ = true;
    return out;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // WAL with synchronous=NORMAL: a commit is in the OS's hands before the call returns, so a
  // killed process loses nothing, without an fsync per write (only a power cut can lose the
  // last commits, and the file stays consistent even then).
  if (!Exec(raw, "PRAGMA journal_mode=WAL", error) || !Exec(raw, "PRAGMA synchronous=NORMAL", error) ||
      !out->Prepare(error)) {
    return nullptr;
  }
  // Damaged pages surface only when read; checking once at open lets the store replace a broken
  // file instead of failing key by key for the whole run.
  std::string check;
  sqlite3_exec(
      raw, "PRAGMA quick_check(1)",
      [](void* out_text, int, char** values, char**) {
        *static_cast<std::string*>(out_text) = values[0] != nullptr ? values[0] : "";
        return 0;
      },
      &check, nullptr);
  if (check != "ok") {
    error = "database disk image is malformed" + (check.empty() ? std::string() : " (" + check + ")");
    return nullptr;
  }
  return out;
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenMemory(const PrefsDatabase* source, std::string& error) {
  SqliteHandle db = OpenConnection(":memory:", error);
  if (!db) return nullptr;
  std::unique_ptr<PrefsDatabase> out(new PrefsDatabase(std::move(db)));
  if (source != nullptr) {
    sqlite3_backup* backup = sqlite3_backup_init(out->db_.get(), "main", source->db_.get(), "main");
    if (backup == nullptr) {
      error = MessageOf(out->db_.get());
    } else {
      const int step = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (step != SQLITE_DONE) error = sqlite3_errstr(step);
    }
  }
  std::string prepare_error;
  if (out->Prepare(prepare_error)) return out;
  // The copy held a table of another shape: start empty rather than not at all.
  if (source != nullptr) {
    error = prepare_error;
    std::string ignored;
    return OpenMemory(nullptr, ignored);
  }
  error = prepare_error;
  return nullptr;
}

bool PrefsDatabase::Prepare(std::string& error) {
  sqlite3* db = db_.get();
  return Exec(db, kSchema, error) &&
         PrepareOne(db,
                    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                    put_, error) &&
         PrepareOne(db, "SELECT kind, value FROM prefs WHERE key = ?1", find_, error) &&
         PrepareOne(db, "DELETE FROM prefs WHERE key = ?1", erase_, error) &&
         PrepareOne(db, "DELETE FROM prefs", erase_all_, error);
}

void PrefsDatabase::Remember(std::string_view key, std::optional<PrefValue> value) {
  // Look up first: a key already known is not allocated again.
  if (auto it = known_.find(key); it != known_.end()) it->second = std::move(value);
  else known_.emplace(std::string(key), std::move(value));
}

bool PrefsDatabase::Put(std::string_view key, const PrefValue& value, std::string& error) {
  if (!put_) {
    error = "the database is read-only";
    return false;
  }
  StatementUse use(put_.get());
  if (!BindText(put_.get(), 1, key) || !BindValue(put_.get(), 2, 3, value) || sqlite3_step(put_.get()) != SQLITE_DONE) {
    error = MessageOf(db_.get());
    return false;
  }
  Remember(key, value);
  return true;
}

std::optional<PrefValue> PrefsDatabase::Find(std::string_view key, std::string& error) {
  if (!find_) return {};
  if (auto it = known_.find(key); it != known_.end()) return it->second;
  StatementUse use(find_.get());
  if (!BindText(find_.get(), 1, key)) {
    error = MessageOf(db_.get());
    return {};
  }
  const int rc = sqlite3_step(find_.get());
  std::optional<PrefValue> found;
  if (rc == SQLITE_ROW) {
    found = ReadValue(find_.get());
  } else if (rc != SQLITE_DONE) {
    error = MessageOf(db_.get());  // not kept: a later read may succeed
    return {};
  }
  Remember(key, found);
  return found;
}

bool PrefsDatabase::Erase(std::string_view key, std::string& error) {
  if (!erase_) {
    error = "the database is read-only";
    return false;
  }
  StatementUse use(erase_.get());
  if (!BindText(erase_.get(), 1, key) || sqlite3_step(erase_.get()) != SQLITE_DONE) {
    error = MessageOf(db_.get());
    return false;
  }
  Remember(key, std::nullopt);
  return true;
}

bool PrefsDatabase::EraseAll(std::string& error) {
  if (!erase_all_) {
    error = "the database is read-only";
    return false;
  }
  StatementUse use(erase_all_.get());
  if (sqlite3_step(erase_all_.get()) != SQLITE_DONE) {
    error = MessageOf(db_.get());
    return false;
  }
  known_.clear();
  return true;
}

}  // namespace engine::detail
