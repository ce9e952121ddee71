/*
 * Checks how the collector turns JSON into its configuration and how it chooses its secret.
 * Configuration cases enter through FromJson or FromFile, and failures must arrive as ConfigError
 * with a message that leads to the offending key or file. Secret cases call ResolveSecret with an
 * environment variable that ScopedEnv sets for one loop pass, plus an optional file path. Files
 * written here live in a TempFolder that is removed when the test ends.
 */
#include "apps/collector/config.h"
#include "apps/collector/secret.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/apps/collector/collector_test_support.h"

namespace {

using collector::CollectorConfig;
using collector::ConfigError;

TEST(CollectorConfig, WrongShapesNameTheKey) {
  // Indexes in the reported path count from 0: in the case with entries "a" and "b" the first is
  // well formed, so the message must name `init.configs[1].value`.
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", "(top level)"},
      {R"({"user": []})", "\"user\""},
      {R"({"user": {"country_code": 49}})", "\"user.country_code\""},
      {R"({"user": {"is_first_open": "yes"}})", "\"user.is_first_open\""},
      {R"({"user": {"compliance_content": {"header": null}}})", "\"user.compliance_content.header\""},
      {R"({"devices": []})", "\"devices\""},
      {R"({"devices": {"d1": {"user_id": 7}}})", "\"devices.d1.user_id\""},
      {R"({"init": {"configs": {}}})", "\"init.configs\""},
      {R"({"init": {"configs": [{"key": "a", "value": "1"}, {"key": "b", "value": 2}]}})", "\"init.configs[1].value\""},
      {R"({"init": {"configs": [{"value": "1"}]}})", "\"init.configs[0].key\""},
      {R"({"init": {"update_ab": 1}})", "\"init.update_ab\""},
  };
  for (const auto& [text, key] : cases) {
    SCOPED_TRACE(text);
    try {
      CollectorConfig::FromJson(nlohmann::json::parse(text));
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
    }
  }
}

TEST(CollectorConfig, EmptyConfigGivesDefaultResponses) {
  const CollectorConfig config;
  // Comparing the dumped text fixes key order as well as values; `user_tag` before `ab_test_id` is
  // not alphabetical, so the response must keep insertion order.
  EXPECT_EQ(config.InitResponse().dump(), R"({"configs":[],"user_tag":"NO_TAG","ab_test_id":"","update_ab":false,"is_debug":false})");
  const auto user = config.UserResponse("", true);
  EXPECT_EQ(user["user_id"], collector::DerivedUserId(""));  // never empty: the game drops requests without one
  EXPECT_FALSE(user["user_id"].get<std::string>().empty());
  EXPECT_EQ(user["is_first_open"], true);
}

TEST(CollectorConfig, FilesAreReadAndCheckedAndTheShippedOneIsValid) {
  test::TempFolder folder;
  const auto write = [&](const char* name, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to FromFile.
    std::ofstream(folder.Path() / name) << text;
    return folder.Path() / name;
  };
  EXPECT_THROW(CollectorConfig::FromFile(folder.Path() / "missing.json"), ConfigError);
  EXPECT_THROW(CollectorConfig::FromFile(write("broken.json", "{\"user\":")), ConfigError);
  try {
    // This text is valid JSON with a wrong type inside, so it passes the parser and fails in the
    // shape check, where the message must still name the file.
    CollectorConfig::FromFile(write("wrong.json", R"({"init": {"is_debug": "no"}})"));
    ADD_FAILURE() << "accepted";
  } catch (const ConfigError& e) {
    EXPECT_NE(std::string(e.what()).find("wrong.json"), std::string::npos) << e.what();
  }
  const auto shipped = CollectorConfig::FromFile(std::string(BOLT_ASSETS_DIR) + "/collector/collector-config.json");
  EXPECT_EQ(shipped.InitResponse()["user_tag"], "NO_TAG");
}

// Sets or clears one environment variable for the test's duration.
class ScopedEnv {
 public:
  // The old value is copied into a string because the pointer from getenv may not survive the
  // setenv below. A null `value` unsets the variable, whereas "" leaves it defined but empty.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  // Empty when the variable did not exist before, so the destructor unsets it instead of leaving
  // an empty one behind.
  std::optional<std::string> old_;
};

TEST(CollectorSecret, EnvironmentThenFileThenDevelopmentDefault) {
  test::TempFolder folder;
  const auto file = folder.Path() / "secret";
  std::ofstream(file) << "from-file\n";
  const auto empty = folder.Path() / "empty";
  std::ofstream(empty) << "\n";
  constexpr const char* kVar = "BOLTDRIFT_COLLECTOR_TEST_SECRET";

  struct Case {
    const char* what;
    const char* env;
    std::optional<std::filesystem::path> file;
    std::string secret;  // empty: must fail
    bool isDefault;
  };
  const Case cases[] = {
      {"variable wins over file", "from-env", file, "from-env", false},
      {"empty variable counts as unset", "", file, "from-file", false},
      {"file without line break", nullptr, file, "from-file", false},
      {"nothing configured", nullptr, std::nullopt, std::string(collector::kDevelopmentSecret), true},
      {"named file missing", nullptr, folder.Path() / "nope", "", false},
      {"named file empty", nullptr, empty, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so the variable is restored even when the pass ends through
    // `continue`.
    ScopedEnv env(kVar, c.env);
    if (c.secret.empty()) {
      try {
        collector::ResolveSecret(kVar, c.file);
        ADD_FAILURE() << "accepted";
      } catch (const collector::SecretError& e) {
        // Dereferencing `file` relies on the table: each case with an empty `secret` must name a
        // file.
        EXPECT_NE(std::string(e.what()).find(c.file->string()), std::string::npos) << e.what();
      }
      continue;
    }
    const auto choice = collector::ResolveSecret(kVar, c.file);
    EXPECT_EQ(choice.secret, c.secret);
    EXPECT_EQ(choice.isDevelopmentDefault, c.isDefault);
    EXPECT_EQ(choice.source.find(c.secret), std::string::npos) << "the source text must not reveal the secret";
  }
}

}  // namespace
