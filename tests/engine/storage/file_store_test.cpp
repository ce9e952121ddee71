/*
 * Checks a store that keeps whole texts as files in a single folder. Only plain file names are
 * accepted, and each refusal or failure is reported through an error sink while the call returns
 * false or nullopt. A write goes through a temporary file that is renamed over the target, so the
 * tests keep listing the folder to prove that a failed write leaves the old text whole and no
 * leftovers. The static Files facade forwards to whichever store is bound and refuses when there
 * is none. The last tests cover clearing up after killed writes and setting a damaged file aside.
 */
#include "engine/storage/file_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/files.h"
#include "storage_test_support.h"

namespace {

using engine::FileStore;
using engine::Files;
using storage_test::EntriesOf;
using storage_test::ErrorLog;
namespace fs = std::filesystem;

// The store's folder sits one level down, so that an escape to its parent would show.
class FileStoreTest : public ::testing::Test {
 protected:
  // The store does not create its own folder, as WriteIntoAMissingFolderFailsWithAReport shows, so
  // it has to be made before the first write.
  void SetUp() override { fs::create_directory(folder_); }

  // Declaration order matters: folder_ is built from dir_, and store_ from folder_ and the sink of
  // errors_. Destruction runs the other way, so the store goes before the log and the folder it
  // uses.
  storage_test::TempDir dir_;
  fs::path folder_ = dir_.path() / "data";
  ErrorLog errors_;
  FileStore store_{folder_, errors_.Sink()};
};

TEST_F(FileStoreTest, WholeTextsReadBackUnchangedAndAWriteReplacesTheFile) {
  struct Row {
    std::string name;
    std::string text;
  };
  // The explicit length 1 keeps the leading NUL, which a plain literal would drop. The large text
  // is one byte over a mebibyte, so it does not end on a round buffer boundary. 255 bytes is the
  // usual Linux limit for one file name, so that write has to succeed although nothing could be
  // added to the name.
  const std::vector<Row> rows = {
      {"MIRSK_REQUEST_QUEUE", "{\"queue\":[]}"},
      {"empty", ""},
      {"every_byte", std::string("\0", 1) + storage_test::AllNonNulBytes()},
      {"one_mebibyte", std::string((1 << 20) + 1, 'q')},
      {"\xE5\x90\x8D\xE5\x89\x8D.json", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"..leading_dots", "plain name despite the dots"},
      {"with space", "x"},
      {std::string(255, 'n'), "longest plain name"},
  };
  // Collects the names written, to be compared with the real folder listing at the end; any extra
  // entry, such as a temporary file, makes the sets differ.
  std::set<std::string> names;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name.substr(0, 20));
    ASSERT_TRUE(store_.WriteAllText(row.name, row.text));
    EXPECT_TRUE(store_.Exists(row.name));
    EXPECT_EQ(store_.ReadAllText(row.name), row.text);
    EXPECT_EQ(store_.PathOf(row.name), folder_ / row.name);
    names.insert(row.name);
  }
  ASSERT_TRUE(store_.WriteAllText("MIRSK_REQUEST_QUEUE", "short"));
  EXPECT_EQ(store_.ReadAllText("MIRSK_REQUEST_QUEUE"), "short") << "no tail of the longer old text";
  EXPECT_EQ(EntriesOf(folder_), names) << "no temporary files left behind";
  EXPECT_TRUE(errors_.lines().empty()) << errors_.lines().front();
}

TEST_F(FileStoreTest, NamesThatAreNotPlainAreRefusedAndNothingOutsideIsTouched) {
  storage_test::WriteBytes(dir_.path() / "outside", "secret");
  // An absolute name matters because joining it to a folder with fs::path's / operator discards
  // the folder. Backslashes are refused too, though Linux allows them in names. The last entry
  // needs its length of 3, or it would end at the NUL and become the plain name "a".
  const std::vector<std::string> bad_names = {
      "", ".", "..", "../outside", "a/b", "sub/", "/etc/passwd", (dir_.path() / "outside").string(),
      "a\\b", "..\\outside", std::string("a\0b", 3),
  };
  for (const std::string& name : bad_names) {
    SCOPED_TRACE("name [" + name + "]");
    ErrorLog errors;
    FileStore store(folder_, errors.Sink());
    EXPECT_FALSE(FileStore::IsPlainName(name));
    EXPECT_FALSE(store.WriteAllText(name, "overwritten"));
    EXPECT_EQ(store.ReadAllText(name), std::nullopt);
    EXPECT_FALSE(store.Exists(name));
    EXPECT_FALSE(store.Delete(name));
    EXPECT_EQ(store.PathOf(name), std::nullopt);
    // One report for each of the five store calls: write, read, exists, delete and path.
    // IsPlainName is static, has no sink and adds none.
    EXPECT_EQ(errors.lines().size(), 5u);
    EXPECT_TRUE(errors.Mentions("not a plain file name"));
  }
  EXPECT_EQ(EntriesOf(dir_.path()), (std::set<std::string>{"data", "outside"}));
  EXPECT_TRUE(EntriesOf(folder_).empty());
  EXPECT_EQ(storage_test::ReadBytes(dir_.path() / "outside"), "secret");
}

TEST_F(FileStoreTest, MissingFileReadsAsAbsentAndDeletingItIsNotAnError) {
  EXPECT_EQ(store_.ReadAllText("WEXO_REMOTE_DATA"), std::nullopt);
  EXPECT_FALSE(store_.Exists("WEXO_REMOTE_DATA"));
  // True here means the file is not there afterwards, whether or not it was there before. False is
  // left for refused names and real failures.
  EXPECT_TRUE(store_.Delete("WEXO_REMOTE_DATA"));

  ASSERT_TRUE(store_.WriteAllText("WEXO_REMOTE_DATA", "{}"));
  EXPECT_TRUE(store_.Delete("WEXO_REMOTE_DATA"));
  EXPECT_FALSE(store_.Exists("WEXO_REMOTE_DATA"));
  EXPECT_EQ(store_.ReadAllText("WEXO_REMOTE_DATA"), std::nullopt);
  EXPECT_TRUE(errors_.lines().empty()) << "absence is quiet";
}

TEST_F(FileStoreTest, AFolderUnderTheNameIsNotAFileAndIsLeftAlone) {
  // The inner folder would show a delete that removed the whole tree.
  fs::create_directories(folder_ / "queue" / "inner");
  EXPECT_FALSE(store_.Exists("queue"));
  EXPECT_EQ(store_.ReadAllText("queue"), std::nullopt);
  EXPECT_FALSE(store_.WriteAllText("queue", "text"));
  EXPECT_FALSE(store_.Delete("queue"));
  EXPECT_TRUE(fs::is_directory(folder_ / "queue" / "inner"));
  EXPECT_EQ(EntriesOf(folder_), (std::set<std::string>{"queue"})) << "the temporary file is removed";
  // Exists also answered false but stays quiet, so four calls give three reports.
  EXPECT_EQ(errors_.lines().size(), 3u) << "read, write and delete each report";
  EXPECT_TRUE(errors_.Mentions("\"queue\""));
}

// A write that fails part-way (here the file-size limit, which binds root too) must leave the
// old file whole and no temporary file behind. Run in a child so the limit stays there.
TEST_F(FileStoreTest, WriteThatFailsPartWayKeepsTheOldFileWhole) {
  const std::string old_text = "{\"queue\":[\"old\"]}";
  ASSERT_TRUE(store_.WriteAllText("MIRSK_REQUEST_QUEUE", old_text));
  const fs::path folder = folder_;
  const int status = storage_test::RunInChild([&folder] {
    // By default SIGXFSZ kills the process when a write passes the file-size limit. Ignored, it
    // lets the write fail with an error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // 64 KiB against a limit of 4096 bytes means the write can begin but not finish. The exit
    // codes tell the failures apart: 10 for setrlimit refused, 11 for a write that claimed success
    // and 12 for a report lacking the expected words.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    ErrorLog errors;
    FileStore store(folder, errors.Sink());
    if (store.WriteAllText("MIRSK_REQUEST_QUEUE", std::string(64 * 1024, 'n'))) return 11;
    return errors.Mentions("previous file is unchanged") ? 0 : 12;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(store_.ReadAllText("MIRSK_REQUEST_QUEUE"), old_text);
  EXPECT_EQ(EntriesOf(folder_), (std::set<std::string>{"MIRSK_REQUEST_QUEUE"}));
}

TEST_F(FileStoreTest, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  ASSERT_TRUE(store_.WriteAllText("WEXO_REMOTE_DATA", "old"));
  // Without write permission on the folder no entry can be created or renamed in it, while execute
  // permission still lets existing files be opened.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(store_.WriteAllText("WEXO_REMOTE_DATA", "new"));
  // Restored before the checks, so that the temporary folder can be removed even if one of them
  // fails.
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(store_.ReadAllText("WEXO_REMOTE_DATA"), "old");
  EXPECT_EQ(errors_.lines().size(), 1u);
}

TEST_F(FileStoreTest, WriteIntoAMissingFolderFailsWithAReport) {
  FileStore store(dir_.path() / "not_created", errors_.Sink());
  EXPECT_FALSE(store.WriteAllText("x", "text"));
  EXPECT_TRUE(errors_.Mentions("not_created"));
  EXPECT_FALSE(fs::exists(dir_.path() / "not_created"));
}

TEST_F(FileStoreTest, FilesFacadeForwardsWhenBoundAndRefusesWhenNot) {
  // The facade's binding is shared by the whole process, so this also requires that no earlier
  // test left a store bound.
  ASSERT_EQ(Files::Bound(), nullptr);
  EXPECT_FALSE(Files::WriteAllText("f", "x"));
  EXPECT_EQ(Files::ReadAllText("f"), std::nullopt);
  EXPECT_FALSE(Files::Exists("f"));
  EXPECT_FALSE(Files::Delete("f"));
  EXPECT_EQ(Files::PathOf("f"), std::nullopt);
  EXPECT_TRUE(EntriesOf(folder_).empty());
  {
    // The binding lasts for this block only, and the check after it expects the facade to be
    // unbound again.
    Files::Binding binding(store_);
    EXPECT_TRUE(Files::WriteAllText("f", "x"));
    EXPECT_TRUE(Files::Exists("f"));
    EXPECT_EQ(Files::ReadAllText("f"), "x");
    EXPECT_EQ(Files::PathOf("f"), folder_ / "f");
    EXPECT_FALSE(Files::WriteAllText("../f", "x"));
    EXPECT_TRUE(Files::Delete("f"));
    EXPECT_FALSE(store_.Exists("f"));
  }
  EXPECT_EQ(Files::Bound(), nullptr);

  auto doomed = std::make_unique<FileStore>(folder_);
  // Bound directly, without a Binding object, so only the store's own destructor can clear the
  // pointer. Otherwise the facade would be left with a dangling one.
  Files::Bind(doomed.get());
  doomed.reset();
  EXPECT_EQ(Files::Bound(), nullptr) << "a destroyed store unbinds itself";
}

}  // namespace

namespace {

// Leftovers of writes killed between creating the temporary file and renaming it.
TEST_F(FileStoreTest, StaleTemporariesOfANameAreRemovedAndOthersAreLeftAlone) {
  FileStore store(folder_, errors_.Sink());
  ASSERT_TRUE(store.WriteAllText("MIRSK_REQUEST_QUEUE", "{}"));
  const std::vector<std::string> stale = {".MIRSK_REQUEST_QUEUE.tmp-a1B2c3", ".MIRSK_REQUEST_QUEUE.tmp-zzzzzz"};
  // Near misses that must survive: a temporary of another name, one whose ending has eight
  // characters where the stale ones have six, and one without the leading dot.
  const std::vector<std::string> kept = {".WEXO_REMOTE_DATA.tmp-a1B2c3", ".MIRSK_REQUEST_QUEUE.tmp-toolong1",
                                         "MIRSK_REQUEST_QUEUE.tmp-a1B2c3"};
  for (const auto& name : stale) storage_test::WriteBytes(folder_ / name, "half");
  for (const auto& name : kept) storage_test::WriteBytes(folder_ / name, "other");

  EXPECT_EQ(store.RemoveStaleTempFiles("MIRSK_REQUEST_QUEUE"), 2);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
  EXPECT_EQ(store.ReadAllText("MIRSK_REQUEST_QUEUE"), "{}");
  // A second pass finds nothing, so the return value counts files removed in that call.
  EXPECT_EQ(store.RemoveStaleTempFiles("MIRSK_REQUEST_QUEUE"), 0);
  EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(FileStoreTest, MoveAsideKeepsTheBytesUnderANewNameAndFreesTheOldOne) {
  FileStore store(folder_, errors_.Sink());
  ASSERT_TRUE(store.WriteAllText("WEXO_REMOTE_DATA", "[[[[broken"));
  const auto aside = store.MoveAside("WEXO_REMOTE_DATA");
  ASSERT_TRUE(aside);
  // Only the prefix is fixed; the rest of the name is taken from the result. It is itself a plain
  // name, so the store can read the moved file back.
  EXPECT_TRUE(aside->starts_with("WEXO_REMOTE_DATA.corrupt-")) << *aside;
  EXPECT_FALSE(store.Exists("WEXO_REMOTE_DATA"));
  EXPECT_EQ(store.ReadAllText(*aside), "[[[[broken");
  EXPECT_FALSE(store.MoveAside("WEXO_REMOTE_DATA")) << "nothing left to move";
  // Counted before the escape attempt below, so it covers just the move that worked and the one
  // that found nothing.
  EXPECT_EQ(errors_.lines().size(), 1u);
  EXPECT_FALSE(store.MoveAside("../escape"));
}

}  // namespace
