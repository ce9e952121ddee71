/*
 * Exercises PreferencesStore against real SQLite files: exact round trips, odd keys, deletion, a
 * killed process, and the ways a file can be missing, broken, locked or read-only. The usual
 * pattern is to write through one store, let its scope end, then open a second store on the same
 * path, so that the second reads come from disk and not from memory. An ErrorLog passed as the
 * sink records what the store reports, and tests check both that a failure is reported once and
 * that normal use reports nothing. When a file cannot be used, the store is expected to go on
 * working in memory and to say so through IsPersistent.
 */
#include "engine/storage/preferences_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "storage_test_support.h"

namespace {

using engine::PreferencesStore;
using storage_test::ErrorLog;
using storage_test::TempDir;

// Float equality that tells -0 from 0 and accepts NaN for NaN.
bool SameFloat(float a, float b) {
  // NaN never equals itself, so it is settled first and any NaN payload matches any other. The bit
  // comparison then separates 0x00000000 from 0x80000000, which == would call equal.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The ends of the 32-bit range and values that a narrower type would damage: 65537 cut to 16 bits
// would read back as 1. Keys must stay distinct across the three tables, because all of them are
// written to one store and a repeated key would replace the earlier value.
const std::vector<std::pair<std::string, std::int32_t>> kInts = {
    {"zero", 0},
    {"one", 1},
    {"minus_one", -1},
    {"min", std::numeric_limits<std::int32_t>::min()},
    {"max", std::numeric_limits<std::int32_t>::max()},
    {"two_16_plus_1", (1 << 16) + 1},
    {"two_24_minus_1", (1 << 24) - 1},
};

// Values that a detour through text, rounding or another type could lose, such as 0.1f, the
// smallest denormal, or 3.0f being taken for an int. SQLite turns a NaN bound as a double into
// NULL, so f_nan checks that NaN survives all the same.
const std::vector<std::pair<std::string, float>> kFloats = {
    {"f_zero", 0.0f},
    {"f_negative_zero", -0.0f},
    {"f_tenth", 0.1f},
    {"f_integral", 3.0f},
    {"f_lowest", std::numeric_limits<float>::lowest()},
    {"f_max", std::numeric_limits<float>::max()},
    {"f_min_normal", std::numeric_limits<float>::min()},
    {"f_denormal", std::numeric_limits<float>::denorm_min()},
    {"f_infinity", std::numeric_limits<float>::infinity()},
    {"f_minus_infinity", -std::numeric_limits<float>::infinity()},
    {"f_nan", std::numeric_limits<float>::quiet_NaN()},
};

// The literal in t_unicode is split before the "e" because a hex escape takes every hex digit that
// follows, so "\x9Fe" would be read as one escape. The mebibyte entry checks that long text is not
// cut short.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"t_empty", ""},
    {"t_plain", "Journey_12_Started"},
    {"t_quotes", "it's \"quoted\" `twice`"},
    {"t_injection", "'); DROP TABLE prefs; --"},
    {"t_control", "line\nbreak\ttab\rreturn"},
    {"t_unicode", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE"},
    {"t_not_utf8", "\xFF\xFE\xC0\x80 lone bytes"},
    {"t_every_byte", storage_test::AllNonNulBytes()},
    {"t_one_mebibyte", std::string(1 << 20, 'x')},
};

// The sink keeps a pointer to errors_, so a store using it must not outlive the fixture. The tests
// meet this by making their stores as locals.
class PrefsFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::filesystem::path file_ = dir_.path() / std::string(PreferencesStore::kDefaultFileName);
  ErrorLog errors_;
};

// The fallbacks 12345 and "absent" occur in none of the tables, so a missing key fails the
// comparison instead of passing by chance.
void ExpectEveryValue(const PreferencesStore& store) {
  for (const auto& [key, value] : kInts) EXPECT_EQ(store.GetInt(key, 12345), value) << key;
  for (const auto& [key, value] : kFloats) {
    EXPECT_TRUE(SameFloat(store.GetFloat(key, 12345.0f), value)) << key << " read " << store.GetFloat(key);
  }
  for (const auto& [key, value] : kTexts) EXPECT_EQ(store.GetString(key, "absent"), value) << key;
}

TEST_F(PrefsFileTest, EveryValueOfEveryTypeReadsBackExactlyBeforeAndAfterReopening) {
  {
    PreferencesStore store(file_, errors_.Sink());
    ASSERT_TRUE(store.IsPersistent());
    for (const auto& [key, value] : kInts) store.SetInt(key, value);
    for (const auto& [key, value] : kFloats) store.SetFloat(key, value);
    for (const auto& [key, value] : kTexts) store.SetString(key, value);
    ExpectEveryValue(store);
  }
  PreferencesStore reopened(file_, errors_.Sink());
  EXPECT_TRUE(reopened.IsPersistent());
  ExpectEveryValue(reopened);
  EXPECT_TRUE(errors_.lines().empty()) << errors_.lines().front();
}

TEST_F(PrefsFileTest, GetOfAbsentKeyOrOtherTypeReturnsTheDefault) {
  PreferencesStore store(file_, errors_.Sink());
  store.SetInt("int", 5);
  store.SetFloat("float", 2.5f);
  store.SetString("text", "x");
  store.SetInt("was_text", 9);
  store.SetString("was_text", "now text");  // a Set of another type replaces the type too

  constexpr std::int32_t kIntDefault = -77;
  constexpr float kFloatDefault = -7.5f;
  const std::string kTextDefault = "default";
  // What each of the three getters must return for one key. Only the getter matching the stored
  // type sees the value: "int" holds 5, yet GetFloat gives -7.5 and not 5.0.
  struct Row {
    const char* key;
    bool present;
    std::int32_t as_int;
    float as_float;
    std::string as_text;
  };
  const Row rows[] = {
      {"int", true, 5, kFloatDefault, kTextDefault},
      {"float", true, kIntDefault, 2.5f, kTextDefault},
      {"text", true, kIntDefault, kFloatDefault, "x"},
      {"was_text", true, kIntDefault, kFloatDefault, "now text"},
      {"absent", false, kIntDefault, kFloatDefault, kTextDefault},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(store.HasKey(row.key), row.present) << row.key;
    EXPECT_EQ(store.GetInt(row.key, kIntDefault), row.as_int) << row.key;
    EXPECT_EQ(store.GetFloat(row.key, kFloatDefault), row.as_float) << row.key;
    EXPECT_EQ(store.GetString(row.key, kTextDefault), row.as_text) << row.key;
  }
  EXPECT_EQ(store.GetInt("absent"), 0);
  EXPECT_EQ(store.GetFloat("absent"), 0.0f);
  EXPECT_EQ(store.GetString("absent"), "");
}

TEST_F(PrefsFileTest, KeysWithQuotesAndSqlMetacharactersAreDistinctKeys) {
  // Each key is stored with its own index as the value, so two keys that were wrongly treated as
  // one would show up as a wrong number. The empty key is first and therefore holds 0.
  const std::vector<std::string> keys = {
      "",  "'", "\"", "`", "'; DELETE FROM prefs; --", "Robert'); DROP TABLE prefs;--",
      "%", "_", "key%", "key_", "a b", "?1", "\\", "\xE6\x97\xA5\xE6\x9C\xAC",
  };
  {
    PreferencesStore store(file_, errors_.Sink());
    // As a LIKE pattern, "%" or "key%" would match this key too, so its value of -1 must still be
    // there at the end.
    store.SetInt("key", -1);
    for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<std::int32_t>(i));
    store.DeleteKey("%");  // must not act as a LIKE pattern
    EXPECT_FALSE(store.HasKey("%"));
    // A default-constructed view has no buffer at all; it is still the empty key / text.
    EXPECT_EQ(store.GetInt(std::string_view{}, -100), 0);
    store.SetString("null_view_text", std::string_view{});
    EXPECT_EQ(store.GetString("null_view_text", "absent"), "");
  }
  PreferencesStore reopened(file_, errors_.Sink());
  EXPECT_EQ(reopened.GetInt("key"), -1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "%") continue;
    EXPECT_EQ(reopened.GetInt(keys[i], -100), static_cast<std::int32_t>(i)) << "key [" << keys[i] << "]";
  }
  EXPECT_EQ(reopened.GetInt("%", -100), -100);
  // The stored "key%" would cover this name if it were used as a pattern; as a plain key it does
  // not.
  EXPECT_FALSE(reopened.HasKey("key%x"));
  EXPECT_TRUE(errors_.lines().empty());
}

// Opens the same file three times: the first store deletes one key, the second confirms that and
// clears the rest, and the third confirms that the clearing reached the disk.
TEST_F(PrefsFileTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllRemovesEveryKeyForGood) {
  {
    PreferencesStore store(file_, errors_.Sink());
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    store.DeleteKey("b");
    store.DeleteKey("never_set");  // not an error
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
  }
  {
    PreferencesStore store(file_, errors_.Sink());
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
  }
  PreferencesStore store(file_, errors_.Sink());
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  store.SetInt("a", 4);  // the store still takes writes after a DeleteAll
  EXPECT_EQ(store.GetInt("a"), 4);
  store.Save();
  EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(PrefsFileTest, WritesSurviveTheProcessBeingKilledRightAfterSetReturns) {
  const std::filesystem::path file = file_;
  // The store is opened inside the child because an SQLite connection must not be carried across a
  // fork. SIGKILL cannot be caught, so no destructor or late flush runs, and whatever is found
  // afterwards had left the process by the time each call returned. Exit codes 2 and 3 mean the
  // file did not open or the signal did not end the child; both fail the WIFSIGNALED check.
  const int status = storage_test::RunInChild([&file] {
    PreferencesStore store(file);
    if (!store.IsPersistent()) return 2;
    store.SetInt("ReachedLevel", 7);
    store.SetFloat("volume", 0.25f);
    store.SetString("User_Journey-Latest_Report", "Journey_3_Completed");
    store.SetInt("deleted", 1);
    store.DeleteKey("deleted");
    std::raise(SIGKILL);
    return 3;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // The store never closed, so what survived came from the write-ahead log.
  EXPECT_TRUE(std::filesystem::exists(file_.string() + "-wal"));

  PreferencesStore reopened(file_, errors_.Sink());
  EXPECT_EQ(reopened.GetInt("ReachedLevel"), 7);
  EXPECT_EQ(reopened.GetFloat("volume"), 0.25f);
  EXPECT_EQ(reopened.GetString("User_Journey-Latest_Report"), "Journey_3_Completed");
  EXPECT_FALSE(reopened.HasKey("deleted"));
  EXPECT_TRUE(errors_.lines().empty());
}

// make receives a fresh folder, prepares whatever the case needs inside it and returns the path to
// open. The lambdas capture nothing, which lets them convert to this plain function pointer.
struct UnusableFile {
  const char* name;
  std::filesystem::path (*make)(const std::filesystem::path& dir);
};

// SQLite creates a missing file but not the folders above it, so the first path cannot be opened.
// The second names an existing folder where a file is expected.
const UnusableFile kUnusableFiles[] = {
    {"missing folder", [](const std::filesystem::path& dir) { return dir / "no" / "such" / "prefs.sqlite3"; }},
    {"a folder",
     [](const std::filesystem::path& dir) {
       std::filesystem::create_directory(dir / "prefs.sqlite3");
       return dir / "prefs.sqlite3";
     }},
};

TEST_F(PrefsFileTest, UnusableFileIsReportedAndTheStoreWorksInMemoryLeavingTheFileAlone) {
  for (const UnusableFile& unusable : kUnusableFiles) {
    SCOPED_TRACE(unusable.name);
    TempDir dir;
    const std::filesystem::path file = unusable.make(dir.path());
    const bool was_file = std::filesystem::is_regular_file(file);
    const std::string before = was_file ? storage_test::ReadBytes(file) : "";
    ErrorLog errors;
    {
      PreferencesStore store(file, errors.Sink());
      // Must be an ASSERT: the lines below call front(), which is undefined on an empty vector.
      ASSERT_EQ(errors.lines().size(), 1u);
      EXPECT_TRUE(errors.Mentions(file.string())) << errors.lines().front();
      EXPECT_TRUE(errors.Mentions("in memory")) << errors.lines().front();
      EXPECT_FALSE(store.IsPersistent());
      store.SetInt("i", 3);
      store.SetString("s", "kept");
      EXPECT_EQ(store.GetInt("i"), 3);
      EXPECT_EQ(store.GetString("s"), "kept");
      store.DeleteKey("i");
      EXPECT_FALSE(store.HasKey("i"));
    }
    EXPECT_EQ(errors.lines().size(), 1u) << "later calls add no noise";
    if (was_file) {
      EXPECT_EQ(storage_test::ReadBytes(file), before) << "a file we cannot read is never overwritten";
    }
  }
}

// A store made to open at its first use leaves the file alone until then, reports what is wrong
// with it at that use (once), and then behaves as one opened at once.
TEST_F(PrefsFileTest, StoreOpenedAtFirstUseTouchesNothingBeforeIt) {
  {
    // Puts "kept" in the file and closes it, so that the lazily opened stores below have a value
    // to find.
    PreferencesStore store(file_, errors_.Sink());
    store.SetInt("kept", 7);
  }
  using Use = void (*)(PreferencesStore&);
  // A typed read, a lookup, a write and a status query, each made as the very first call on a new
  // store, since every one of them has to trigger the opening by itself.
  const std::pair<const char*, Use> kFirstUses[] = {
      {"GetInt", [](PreferencesStore& s) { EXPECT_EQ(s.GetInt("kept"), 7); }},
      {"HasKey", [](PreferencesStore& s) { EXPECT_TRUE(s.HasKey("kept")); }},
      {"SetString", [](PreferencesStore& s) { s.SetString("t", "x"); }},
      {"IsPersistent", [](PreferencesStore& s) { EXPECT_TRUE(s.IsPersistent()); }},
  };
  const std::filesystem::path wal = file_.string() + "-wal";
  for (const auto& [name, use] : kFirstUses) {
    SCOPED_TRACE(name);
    // The -wal file serves as the sign that the database is open. Any leftover is removed before
    // the next store is made, or the check for "not opened yet" would fail; removing a file that
    // is not there is no error.
    std::filesystem::remove(wal);
    PreferencesStore store(file_, errors_.Sink(), PreferencesStore::OpenAt::FirstUse);
    EXPECT_FALSE(std::filesystem::exists(wal)) << "not opened before its first use";
    use(store);
    EXPECT_TRUE(std::filesystem::exists(wal)) << "opened by it";
    EXPECT_EQ(store.GetInt("kept"), 7);
  }
  EXPECT_TRUE(errors_.lines().empty()) << errors_.lines().front();

  TempDir other;
  const std::filesystem::path missing = other.path() / "no" / "such" / "prefs.sqlite3";
  ErrorLog errors;
  PreferencesStore store(missing, errors.Sink(), PreferencesStore::OpenAt::FirstUse);
  EXPECT_TRUE(errors.lines().empty()) << "nothing to report before the file is used";
  // This read triggers the failed opening. The in-memory store that takes over has no such key, so
  // the default -1 comes back and the one error line appears only now.
  EXPECT_EQ(store.GetInt("kept", -1), -1);
  ASSERT_EQ(errors.lines().size(), 1u);
  EXPECT_TRUE(errors.Mentions("in memory")) << errors.lines().front();
  store.SetInt("i", 3);
  EXPECT_EQ(store.GetInt("i"), 3);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(errors.lines().size(), 1u);
}

// A broken file would otherwise keep the game from saving progress ever again.
TEST(PrefsCorruptFileTest, BrokenFileIsMovedAsideOnceAndAFreshStorePersists) {
  // bytes receives the contents of a good database and returns what the broken file should hold.
  struct Broken {
    const char* name;
    std::string (*bytes)(const std::string& good);
  };
  const Broken cases[] = {
      {"garbage", [](const std::string&) { return std::string(4096, 'g'); }},
      {"damaged pages",
       [](const std::string& good) {
         // The first 100 bytes are the SQLite database header. Keeping them means the file still
         // looks like a database, so the damage is met only once its pages are read, unlike the
         // garbage case, which has no valid header.
         std::string bad = good;
         for (size_t i = 100; i < bad.size(); ++i) bad[i] = static_cast<char>(0xA5);  // header kept
         return bad;
       }},
  };
  for (const Broken& broken : cases) {
    SCOPED_TRACE(broken.name);
    TempDir dir;
    const std::filesystem::path file = dir.path() / "prefs.sqlite3";
    {
      PreferencesStore seed(file);
      // 200 values of 100 bytes give about 20,000 bytes of content past the header for the damage
      // to hit.
      for (int i = 0; i < 200; ++i) seed.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    // A log left beside the file would belong to the good contents and could be replayed over the
    // broken ones, hiding the damage.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    const std::string bad = broken.bytes(storage_test::ReadBytes(file));
    storage_test::WriteBytes(file, bad);

    ErrorLog errors;
    {
      PreferencesStore store(file, errors.Sink());
      ASSERT_EQ(errors.lines().size(), 1u);
      EXPECT_TRUE(errors.Mentions("moved to")) << errors.lines().front();
      EXPECT_TRUE(store.IsPersistent());
      store.SetInt("ReachedLevel", 4);
    }
    // Only the prefix of the new name is checked, because the rest is not fixed here. Exactly one
    // match is required, and it must hold the broken bytes.
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(storage_test::ReadBytes(aside.front()), bad) << "kept for inspection, unchanged";
    // A separate log shows that the second opening finds a healthy file and has nothing to report.
    ErrorLog again;
    PreferencesStore reopened(file, again.Sink());
    EXPECT_EQ(reopened.GetInt("ReachedLevel"), 4) << "progress saved again";
    EXPECT_TRUE(again.lines().empty());
  }
}

TEST(PrefsMemoryTest, EmptyPathKeepsValuesInMemoryWithoutAnError) {
  ErrorLog errors;
  // An empty path asks for memory on purpose, so unlike an unusable path it reports nothing.
  PreferencesStore store({}, errors.Sink());
  EXPECT_FALSE(store.IsPersistent());
  store.SetFloat("f", 1.5f);
  EXPECT_EQ(store.GetFloat("f"), 1.5f);
  EXPECT_TRUE(errors.lines().empty());
}

// Another process holding the write lock past the busy timeout stands for any write that
// the file refuses mid-run (disk full, file gone read-only).
TEST_F(PrefsFileTest, RefusedWriteMovesTheStoreToMemoryKeepingEveryValueForTheRun) {
  PreferencesStore store(file_, errors_.Sink());
  store.SetInt("kept", 7);
  store.SetString("text", "before");

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once without changing anything. The store's next write
  // then has to wait out its busy timeout before it fails, so this test is slow by design.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store.SetInt("new", 9);
  EXPECT_FALSE(store.IsPersistent());
  ASSERT_EQ(errors_.lines().size(), 1u);
  EXPECT_TRUE(errors_.Mentions("\"new\"")) << errors_.lines().front();
  // "kept" and "text" were written to the file before the refusal, so finding them here shows that
  // the move to memory took the existing values along and did not start empty.
  EXPECT_EQ(store.GetInt("kept"), 7);
  EXPECT_EQ(store.GetString("text"), "before");
  EXPECT_EQ(store.GetInt("new"), 9);
  store.SetString("text", "after");
  EXPECT_EQ(store.GetString("text"), "after");

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The lock is gone by now, but values set after the refusal stay in memory: the file still has
  // "before" and no "new", even though the first store is alive and answers "after".
  PreferencesStore reopened(file_);
  EXPECT_EQ(reopened.GetInt("kept"), 7);
  EXPECT_EQ(reopened.GetString("text"), "before");
  EXPECT_FALSE(reopened.HasKey("new"));
}

TEST_F(PrefsFileTest, ReadOnlyFileIsReportedAndItsValuesStayReadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  { PreferencesStore(file_).SetInt("kept", 5); }
  // Replaces the whole permission set, so nobody keeps write access. The folder stays writable,
  // which is what TempDir needs to delete the file.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
  PreferencesStore store(file_, errors_.Sink());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(errors_.Mentions("read-only"));
  EXPECT_EQ(store.GetInt("kept"), 5);
  store.SetInt("kept", 6);
  // The new value is held for this run only, as IsPersistent has already said.
  EXPECT_EQ(store.GetInt("kept"), 6);
}

}  // namespace
