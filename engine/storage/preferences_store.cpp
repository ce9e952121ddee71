/*
 * Keeps typed preferences in a database that is opened on demand and swapped for an in-memory one
 * when the file cannot be used. Public calls first make sure the database is open, then go through
 * Write for changes or FindReporting for lookups. Both work on db_, which may be null if even
 * memory could not be opened; writes are then dropped and reads find nothing. persistent_ tells
 * whether db_ is the file, and so whether a refused write can still fall back.
 */
#include "engine/storage/preferences_store.h"

#include <chrono>

#include "engine/storage/detail/prefs_database.h"
#include "engine/storage/player_prefs.h"

namespace engine {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// SQLite's words for a file that holds no usable database (as opposed to a path or permission
// problem, where the file must be left alone).
bool LooksCorrupt(const std::string& error) {
  // The match is on message text, so an error worded otherwise leads to the memory fallback and
  // leaves the file where it is.
  return error.find("not a database") != std::string::npos || error.find("malformed") != std::string::npos;
}

// Renames the broken file (and its journal files) aside; the new name, or empty on failure.
std::string MoveAside(const std::filesystem::path& file) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::filesystem::path aside = file;
  aside += ".corrupt-" + std::to_string(ms);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  // Stops before touching the journals: the database is still in place, and the empty result tells
  // Open not to start a fresh one.
  if (ec) return {};
  // SQLite finds these journals by the database's name, so leftovers would sit beside the fresh
  // file as if they were its own. A missing one is no error, and a failed removal is ignored.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path journal = file;
    journal += suffix;
    std::filesystem::remove(journal, ec);
  }
  return aside.string();
}

// Serials only need to be unique within the process; stores live on the main thread.
std::uint64_t NextSerial() {
  // The increment comes before the return, so the first serial is 1 and 0 stays free to mean no
  // store.
  static std::uint64_t next = 0;
  return ++next;
}

std::optional<detail::PrefValue> FindReporting(detail::PrefsDatabase* db, std::string_view key,
                                               const StorageErrorSink& sink) {
  if (db == nullptr) return {};
  std::string error;
  auto found = db->Find(key, error);
  // An absent key leaves the error empty and is not reported; only a failed lookup reaches the
  // sink, though both can look the same to the caller.
  if (!error.empty() && sink) sink("preferences: cannot read " + Quoted(key) + ": " + error);
  return found;
}

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file, StorageErrorSink sink, OpenAt openAt)
    : file_(std::move(file)), sink_(std::move(sink)), serial_(NextSerial()) {
  if (openAt == OpenAt::Construction) Open();
}

void PreferencesStore::Open() {
  // Set before any attempt, so a failed open is not repeated on every call, and a sink that calls
  // back into the store does not start a second open.
  opened_ = true;
  if (file_.empty()) {
    std::string error;
    db_ = detail::PrefsDatabase::OpenMemory(nullptr, error);
    if (!db_) Report("preferences: cannot keep preferences even in memory: " + error);
    return;
  }
  std::string error;
  db_ = detail::PrefsDatabase::OpenFile(file_, error);
  if (!db_ && LooksCorrupt(error)) {
    // Kept for inspection; a fresh store lets the game save progress again.
    const std::string aside = MoveAside(file_);
    if (!aside.empty()) {
      Report("preferences: " + Quoted(file_.string()) + " is not a usable database (" + error + "); moved to " +
             Quoted(aside) + " and starting a fresh store");
      error.clear();
      // One retry only. If it fails too, the new error is what the fallback below reports; if the
      // file could not be moved, the original error is still there.
      db_ = detail::PrefsDatabase::OpenFile(file_, error);
    }
  }
  if (!db_) {
    FallBackToMemory("cannot open " + Quoted(file_.string()) + ": " + error);
  } else if (db_->IsReadOnly()) {
    // db_ is still open here, so the fallback can copy the read-only file's values.
    FallBackToMemory(Quoted(file_.string()) + " is read-only");
  } else {
    persistent_ = true;
  }
}

PreferencesStore::~PreferencesStore() {
  // The check keeps the destruction of one store from unbinding another that has been bound since.
  if (PlayerPrefs::Bound() == this) PlayerPrefs::Bind(nullptr);
}

void PreferencesStore::Report(const std::string& line) const {
  if (sink_) sink_(line);
}

void PreferencesStore::FallBackToMemory(const std::string& reason) {
  std::string copy_error;
  // The old database must stay open during this call because it is the source of the copy; it is
  // closed only when db_ is replaced below. It is null when the file never opened.
  auto memory = detail::PrefsDatabase::OpenMemory(db_.get(), copy_error);
  std::string line = "preferences: " + reason + "; keeping preferences in memory for this run";
  if (!copy_error.empty()) line += " (earlier values could not be read: " + copy_error + ")";
  Report(line);
  db_ = std::move(memory);
  persistent_ = false;
}

// A write the file refuses moves the whole store to memory and is retried there, so the run
// goes on seeing every value it wrote instead of silently reading back old ones.
template <class Op>
void PreferencesStore::Write(std::string_view action, std::optional<std::string_view> key, Op&& op) {
  EnsureOpen();
  if (!db_) return;
  std::string error;
  // The operation receives the database as an argument because db_ may be a different object on
  // the second try. It can run twice, so it must not use up what it captured.
  if (op(*db_, error)) return;
  const std::string what = "cannot " + std::string(action) + (key ? " " + Quoted(*key) : std::string());
  // For example, if the file refuses SetInt("level", 3), the store moves to memory and the 3 is
  // put there. Once persistent_ is false there is nowhere else to go, and a failure is only
  // reported.
  if (persistent_) {
    FallBackToMemory(what + " in " + Quoted(file_.string()) + ": " + error);
    if (!db_) return;
    error.clear();
    if (op(*db_, error)) return;
  }
  Report("preferences: " + what + ": " + error);
}

void PreferencesStore::SetInt(std::string_view key, std::int32_t value) {
  Write("store", key, [&](detail::PrefsDatabase& db, std::string& error) { return db.Put(key, value, error); });
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
  Write("store", key, [&](detail::PrefsDatabase& db, std::string& error) { return db.Put(key, value, error); });
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
  // Built outside the lambda so that a retry after a fallback stores the same text without
  // building it again.
  const detail::PrefValue text{std::string(value)};
  Write("store", key, [&](detail::PrefsDatabase& db, std::string& error) { return db.Put(key, text, error); });
}

void PreferencesStore::DeleteKey(std::string_view key) {
  Write("delete", key, [&](detail::PrefsDatabase& db, std::string& error) { return db.Erase(key, error); });
}

void PreferencesStore::DeleteAll() {
  Write("delete every key", std::nullopt,
        [](detail::PrefsDatabase& db, std::string& error) { return db.EraseAll(error); });
}

void PreferencesStore::Save() {}

template <class T>
T PreferencesStore::Get(std::string_view key, T default_value) const {
  EnsureOpen();
  const auto found = FindReporting(db_.get(), key, sink_);
  if (found) {
    // A value of another type gives a null pointer here and not a conversion: after
    // SetInt("volume", 1), GetFloat("volume", 0.5f) returns 0.5.
    if (const T* value = std::get_if<T>(&*found)) return *value;
  }
  return default_value;
}

std::int32_t PreferencesStore::GetInt(std::string_view key, std::int32_t default_value) const {
  return Get(key, default_value);
}

float PreferencesStore::GetFloat(std::string_view key, float default_value) const {
  return Get(key, default_value);
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view default_value) const {
  // The conversion makes T std::string, the type SetString stores; a view would not match it.
  return Get(key, std::string(default_value));
}

bool PreferencesStore::HasKey(std::string_view key) const {
  EnsureOpen();
  return FindReporting(db_.get(), key, sink_).has_value();
}

}  // namespace engine
