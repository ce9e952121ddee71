#pragma once

// Internal: no compatibility promise.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::detail {

/// One stored preference; the alternative held is its type.
using PrefValue = std::variant<std::int32_t, float, std::string>;

struct SqliteCloser {
  void operator()(sqlite3* db) const noexcept;
};
struct SqliteFinalizer {
  void operator()(sqlite3_stmt* statement) const noexcept;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

/// The preferences table on one SQLite connection, its statements prepared once and reused.
/// Each write is one autocommit transaction, done when the call returns. Failing calls set
/// `error` to SQLite's message and leave the table as it was. What a key holds (or that it is
/// absent) is read from the file once and then kept in memory with every write: the store is
/// the file's only writer, and a read costs a map look-up instead of an SQLite transaction.
class PrefsDatabase {
 public:
  /// Opens or creates `file` in WAL mode. Null (and `error`) if it cannot be used; a file that
  /// can only be read is returned with IsReadOnly() true, good only as OpenMemory's source.
  static std::unique_ptr<PrefsDatabase> OpenFile(const std::filesystem::path& file, std::string& error);
  /// A new in-memory table holding a copy of `source` when one is given and readable (else
  /// empty, with `error` saying why). Null only if SQLite cannot allocate a connection.
  static std::unique_ptr<PrefsDatabase> OpenMemory(const PrefsDatabase* source, std::string& error);

  bool IsReadOnly() const noexcept { return read_only_; }

  bool Put(std::string_view key, const PrefValue& value, std::string& error);
  /// The value under `key`; nullopt if absent, or on failure with `error` set.
  std::optional<PrefValue> Find(std::string_view key, std::string& error);
  bool Erase(std::string_view key, std::string& error);
  bool EraseAll(std::string& error);

 private:
  explicit PrefsDatabase(SqliteHandle db) noexcept;
  bool Prepare(std::string& error);

  // Declared first so that the statements are finalized before the connection closes.
  SqliteHandle db_;
  SqliteStatement put_;
  SqliteStatement find_;
  SqliteStatement erase_;
  SqliteStatement erase_all_;
  bool read_only_ = false;
  // Every key read or written so far: its value, or nullopt when the file holds none.
  std::map<std::string, std::optional<PrefValue>, std::less<>> known_;
  void Remember(std::string_view key, std::optional<PrefValue> value);
};

}  // namespace engine::detail
