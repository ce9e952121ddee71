#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/error_sink.h"

namespace engine {

namespace detail {
class PrefsDatabase;
}

/// Integers, floats and texts by key, kept in an SQLite file.
///
/// Write-through: every Set and Delete is committed before it returns, so a process that is
/// killed right afterwards keeps it. Reads come from memory once a key was read or written:
/// the store expects to be its file's only writer while it is open. Each key holds one value of one type; a Get of another
/// type returns the caller's default. Keys and texts are arbitrary bytes without NUL.
/// A file that holds no usable database (garbage, damaged pages) is renamed to
/// "<file>.corrupt-<ms>", reported once, and replaced by a fresh store.
/// If the file cannot be used otherwise (bad path, read-only, a write refused), the
/// store reports it through the sink once and keeps the values in memory for the rest of the
/// run, starting from what it could still read. Main thread only.
class PreferencesStore {
 public:
  /// File name of the store inside the data folder.
  static constexpr std::string_view kDefaultFileName = "prefs.sqlite3";

  /// When the file is opened: at construction, or at the store's first use (a read, a write,
  /// or IsPersistent), so that a program whose first frame reads no preference does not wait
  /// for the file before it. Failures are reported when the file is opened.
  enum class OpenAt { Construction, FirstUse };
  /// Opens (or creates) the store at `file`; its folder must exist. An empty `file` keeps the
  /// values in memory only and is not an error. Failures go to `sink`; nothing throws.
  explicit PreferencesStore(std::filesystem::path file, StorageErrorSink sink = {},
                            OpenAt openAt = OpenAt::Construction);
  /// Closes the file; unbinds the store from PlayerPrefs if it is bound there.
  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  /// Stores a 32-bit integer under `key`, replacing any value of any type.
  void SetInt(std::string_view key, std::int32_t value);
  /// The integer under `key`; `default_value` if absent or stored as another type.
  std::int32_t GetInt(std::string_view key, std::int32_t default_value = 0) const;

  /// Stores a float under `key` (every value, NaN and -0 included), replacing any value.
  void SetFloat(std::string_view key, float value);
  /// The float under `key`; `default_value` if absent or stored as another type.
  float GetFloat(std::string_view key, float default_value = 0.0f) const;

  /// Stores a text under `key`, replacing any value of any type.
  void SetString(std::string_view key, std::string_view value);
  /// The text under `key`; `default_value` if absent or stored as another type.
  std::string GetString(std::string_view key, std::string_view default_value = {}) const;

  /// True if `key` holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Removes `key`; it is not an error if the key did not exist.
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();
  /// Does nothing: every write is already committed. Kept for callers that flush by habit.
  void Save();

  /// True while writes reach the file; false after a fallback to memory (or for an empty path).
  bool IsPersistent() const noexcept {
    EnsureOpen();
    return persistent_;
  }
  /// The file given at construction.
  const std::filesystem::path& FilePath() const noexcept { return file_; }
  /// A number no other store of this process has had (never 0): lets a caller that keeps values
  /// of the bound store in memory tell a new store from an old one at a reused address.
  std::uint64_t Serial() const noexcept { return serial_; }

 private:
  template <class Op>
  void Write(std::string_view action, std::optional<std::string_view> key, Op&& op);
  template <class T>
  T Get(std::string_view key, T default_value) const;
  void Open();
  /// Opens the file on the first use of a store made to open then.
  void EnsureOpen() const {
    if (!opened_) const_cast<PreferencesStore*>(this)->Open();
  }
  void FallBackToMemory(const std::string& reason);
  void Report(const std::string& line) const;

  std::filesystem::path file_;
  StorageErrorSink sink_;
  std::unique_ptr<detail::PrefsDatabase> db_;
  bool persistent_ = false;
  bool opened_ = false;
  std::uint64_t serial_;
};

}  // namespace engine
