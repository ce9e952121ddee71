/*
 * Checks how the per-user data folder is chosen and created. Resolve works out a path from an
 * optional override, the environment values and the application name, and the DataFolder
 * constructors must arrive at the same path, using either values passed in or those of the
 * process. Choosing a path creates nothing; EnsureExists makes the folder and reports a failure
 * through the error sink. Most tests pass the environment in, and the one that changes the real
 * variables restores them through a guard object.
 */
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "storage_test_support.h"

namespace {

using engine::DataFolder;
namespace fs = std::filesystem;

// An override is used as it stands, without the application name, while the other sources have it
// appended. An empty override or variable counts as unset, and a relative XDG or home path is
// skipped, so the choice falls through to the next source.
TEST(DataFolderTest, ResolvesOverrideThenXdgThenHomeThenWorkingDirectory) {
  const fs::path cwd = fs::current_path();
  struct Row {
    const char* name;
    std::optional<fs::path> override_dir;
    std::string xdg;
    std::string home;
    fs::path expected;
  };
  const Row rows[] = {
      {"override wins", fs::path("/srv/bolt"), "/xdg", "/home/u", "/srv/bolt"},
      {"relative override is made absolute", fs::path("data/run1"), "/xdg", "/home/u", cwd / "data/run1"},
      {"empty override counts as none", fs::path(), "/xdg", "/home/u", "/xdg/BoltDrift"},
      {"xdg", std::nullopt, "/xdg", "/home/u", "/xdg/BoltDrift"},
      {"xdg with trailing slash", std::nullopt, "/xdg/", "/home/u", "/xdg/BoltDrift"},
      {"empty xdg", std::nullopt, "", "/home/u", "/home/u/.local/share/BoltDrift"},
      {"relative xdg is ignored", std::nullopt, "rel/xdg", "/home/u", "/home/u/.local/share/BoltDrift"},
      {"nothing set", std::nullopt, "", "", cwd / "BoltDrift"},
      {"relative home is ignored", std::nullopt, "", "home", cwd / "BoltDrift"},
  };
  for (const Row& row : rows) {
    const DataFolder::Environment env{row.xdg, row.home};
    EXPECT_EQ(DataFolder::Resolve(row.override_dir, env, "BoltDrift").lexically_normal(), row.expected.lexically_normal())
        << row.name;
    // Compared without normalising: the constructor has to give exactly the path that Resolve
    // gives.
    EXPECT_EQ(DataFolder(row.override_dir, env, "BoltDrift").Path(), DataFolder::Resolve(row.override_dir, env, "BoltDrift"))
        << row.name;
  }
}

TEST(DataFolderTest, TheApplicationNamesItsFolderAndCannotLeaveTheDataHome) {
  const DataFolder::Environment env{"/xdg", "/home/u"};
  struct Row {
    const char* name;
    fs::path expected;
  };
  // Appended unchecked, "../etc" would lead from /xdg to /etc. Names that are empty, dots or
  // contain a slash are replaced as a whole, not trimmed to a usable part.
  const Row rows[] = {
      {"BoltDrift", "/xdg/BoltDrift"}, {"", "/xdg/UnnamedApp"},  {".", "/xdg/UnnamedApp"},
      {"..", "/xdg/UnnamedApp"},       {"a/b", "/xdg/UnnamedApp"}, {"../etc", "/xdg/UnnamedApp"},
  };
  for (const Row& row : rows) EXPECT_EQ(DataFolder::Resolve(std::nullopt, env, row.name), row.expected) << "'" << row.name << "'";
}

// Restores one environment variable when the test ends.
class EnvVar {
 public:
  // Keeps the pointer and not a copy of the name, so pass a string literal or something else that
  // outlives the guard. An empty saved_ means the variable was unset, which differs from being set
  // to "".
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~EnvVar() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DataFolderTest, ReadsTheProcessEnvironment) {
  // Both guards must exist before the first setenv, or they would save the test's values instead
  // of the real ones.
  EnvVar xdg("XDG_DATA_HOME");
  EnvVar home("HOME");
  ::setenv("XDG_DATA_HOME", "/from/xdg", 1);
  ::setenv("HOME", "/from/home", 1);
  EXPECT_EQ(DataFolder(std::nullopt, "BoltDrift").Path(), fs::path("/from/xdg/BoltDrift"));
  ::unsetenv("XDG_DATA_HOME");
  // A new DataFolder is built after each change, because the environment is read at construction.
  EXPECT_EQ(DataFolder(std::nullopt, "BoltDrift").Path(), fs::path("/from/home/.local/share/BoltDrift"));
  ::unsetenv("HOME");
  EXPECT_TRUE(fs::path(DataFolder::Environment::FromProcess().home).is_absolute())
      << "without HOME the account's home is used";
}

TEST(DataFolderTest, EnsureExistsCreatesMissingParentsAndAcceptsAnExistingFolder) {
  storage_test::TempDir dir;
  storage_test::ErrorLog errors;
  // Neither a nor b exists yet, so EnsureExists has to create three levels: a, b and BoltDrift.
  const DataFolder folder(std::nullopt, DataFolder::Environment{(dir.path() / "a" / "b").string(), ""}, "BoltDrift",
                          errors.Sink());
  EXPECT_FALSE(fs::exists(folder.Path())) << "resolving touches nothing";
  EXPECT_TRUE(folder.EnsureExists());
  EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b" / "BoltDrift"));
  EXPECT_TRUE(folder.EnsureExists());
  EXPECT_TRUE(errors.lines().empty());
}

TEST(DataFolderTest, EnsureExistsReportsAFileInTheWay) {
  storage_test::TempDir dir;
  storage_test::WriteBytes(dir.path() / "file", "x");
  // The first path is itself a file; the second needs a folder where a parent is a file.
  for (const fs::path& wanted : {dir.path() / "file", dir.path() / "file" / "sub"}) {
    // A fresh log for each path, so that the count of one report applies to that path alone.
    storage_test::ErrorLog errors;
    const DataFolder folder(wanted, DataFolder::Environment{}, "BoltDrift", errors.Sink());
    EXPECT_FALSE(folder.EnsureExists()) << wanted;
    ASSERT_EQ(errors.lines().size(), 1u) << wanted;
    EXPECT_TRUE(errors.Mentions(wanted.string())) << errors.lines().front();
  }
  EXPECT_EQ(storage_test::ReadBytes(dir.path() / "file"), "x");
}

}  // namespace
