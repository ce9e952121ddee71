/*
 * Exercises the device layer from small text parsers up to a whole snapshot. Tests that touch disk
 * build a scratch folder, plant files in it, call the engine, then compare the answer with the
 * bytes on disk or with a second call. The parser tests are tables of input and expected output
 * passed straight to the detail functions, so their results do not depend on the machine. Checks
 * that do reach the host assert loose properties, such as a non-empty text or a range, because the
 * actual values vary.
 */
#include "engine/device/device_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/detail/parsers.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::device;

// A fresh folder under the test temp dir, removed with everything in it.
class TempFolder {
 public:
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and the pattern becomes the
  // real name. path_ is set only on success; after a failure it stays empty and the destructor has
  // nothing to remove.
  TempFolder() {
    std::string pattern = (fs::path(::testing::TempDir()) / "device-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // The error_code overload keeps a failed cleanup from throwing out of a destructor.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would make two destructors remove the same folder, the first while the other object
  // still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Parent folders are made first, so a test can name a nested file directly. Binary mode and the
// string overload of << write the bytes as given, including "\r" and embedded NULs.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing id file shows up as a failed
// comparison.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DeviceId, IsCreatedOnceAndReadBackFromDisk) {
  TempFolder folder;
  const fs::path data = folder.Path() / "nested" / "BoltDrift";  // the folder need not exist yet
  const std::string id = LoadOrCreateDeviceId(data);
  EXPECT_TRUE(detail::IsValidDeviceId(id)) << id;
  EXPECT_EQ(ReadFile(data / "device-id"), id);
  EXPECT_EQ(LoadOrCreateDeviceId(data), id);

  // A later run finds whatever the file holds (nothing is cached in the process).
  const std::string earlier = "0123456789abcdef0123456789abcdef";
  // The trailing newline makes the file 33 bytes long, yet the 32-digit id must come back without
  // it.
  WriteFile(data / "device-id", earlier + "\n");
  EXPECT_EQ(LoadOrCreateDeviceId(data), earlier);

  // No temporary files are left behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(data)) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(DeviceId, CorruptFileIsReplaced) {
  // A valid id is exactly 32 lower-case hex digits. The last case has the right length, 16 + 1 +
  // 15 bytes, but a NUL inside. Its explicit length stops the constructor from ending at that NUL,
  // and the split literal stops "\012" from being read as one octal escape.
  const std::string cases[] = {
      "",
      "\n",
      "not an id",
      "0123456789abcdef0123456789abcde",    // 31 digits
      "0123456789abcdef0123456789abcdef0",  // 33 digits
      "0123456789ABCDEF0123456789ABCDEF",   // upper case is not what we write
      "0123456789abcdef0123456789abcdeg",
      std::string("0123456789abcdef\0" "123456789abcdef", 32),
  };
  for (const auto& content : cases) {
    SCOPED_TRACE(content);
    TempFolder folder;
    WriteFile(folder.Path() / "device-id", content);
    const std::string id = LoadOrCreateDeviceId(folder.Path());
    EXPECT_TRUE(detail::IsValidDeviceId(id)) << id;
    // The replacement must reach the disk too, or the next run would get yet another id.
    EXPECT_EQ(ReadFile(folder.Path() / "device-id"), id);
    EXPECT_EQ(LoadOrCreateDeviceId(folder.Path()), id);
  }
}

TEST(DeviceId, ConcurrentFirstCallsAgreeOnOneId) {
  TempFolder folder;
  // Sized up front: each thread writes its own element through a reference, which a reallocation
  // would invalidate.
  std::vector<std::string> ids(8);
  std::vector<std::thread> threads;
  for (auto& id : ids) threads.emplace_back([&id, &folder] { id = LoadOrCreateDeviceId(folder.Path()); });
  // Joining comes before any read of ids, otherwise the comparisons would race with the writers.
  for (auto& t : threads) t.join();
  for (const auto& id : ids) EXPECT_EQ(id, ids.front());
  EXPECT_EQ(ReadFile(folder.Path() / "device-id"), ids.front());
}

TEST(DeviceId, UnwritableFolderStillGivesAnIdAndDistinctFoldersDiffer) {
  TempFolder folder;
  WriteFile(folder.Path() / "file", "x");
  // A regular file in the middle of the path blocks folder creation even for root, whom permission
  // bits would not stop.
  const std::string transient = LoadOrCreateDeviceId(folder.Path() / "file" / "sub");  // cannot be a folder
  EXPECT_TRUE(detail::IsValidDeviceId(transient));

  TempFolder other;
  EXPECT_NE(LoadOrCreateDeviceId(folder.Path()), LoadOrCreateDeviceId(other.Path()));
}

TEST(OsRelease, PrettyNameIsUnquoted) {
  // Double quotes drop the backslash before a quote, $ or another backslash, but keep it in \x;
  // single quotes keep every backslash. The last assignment wins, and the key must match whole, so
  // NOT_PRETTY_NAME and PRETTY_NAMES give nothing.
  const std::pair<std::string, std::string> cases[] = {
      {"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Arch Linux'\n", "Arch Linux"},
      {"PRETTY_NAME=Gentoo\n", "Gentoo"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\\\ \\x\"\n", "Say \"hi\" $HOME \\ \\x"},
      {"PRETTY_NAME='no \\\"escapes\\\" here'\n", "no \\\"escapes\\\" here"},
      {"# PRETTY_NAME=\"commented\"\nPRETTY_NAME=\"real\"\n", "real"},
      {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"\n", "second"},
      {"  PRETTY_NAME=\"indented\"  \r\n", "indented"},
      {"NOT_PRETTY_NAME=\"x\"\nPRETTY_NAMES=\"y\"\n", ""},
      {"PRETTY_NAME=\n", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(detail::PrettyNameFromOsRelease(text), expected) << text;
}

TEST(OsRelease, EveryTruncationGivesAPrefixOfTheName) {
  const std::string good = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
  const std::string name = "Debian GNU/Linux 12 (bookworm)";
  for (size_t n = 0; n <= good.size(); ++n) {
    const std::string parsed = detail::PrettyNameFromOsRelease(good.substr(0, n));
    // rfind from position 0 is a prefix test. An empty result passes, which covers cuts before the
    // value begins; a leaked opening quote would fail.
    EXPECT_EQ(name.rfind(parsed, 0), 0u) << "length " << n << ": " << parsed;
  }
}

TEST(OsRelease, DescriptionJoinsNameAndKernel) {
  // Parentheses appear only when both a name and kernel details exist. With neither, the text
  // falls back to "Linux".
  EXPECT_EQ(detail::FormatOperatingSystem("Debian GNU/Linux 12 (bookworm)", "Linux", "6.1.0", "x86_64"),
            "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)");
  EXPECT_EQ(detail::FormatOperatingSystem("", "Linux", "6.1.0", "x86_64"), "Linux 6.1.0 x86_64");
  EXPECT_EQ(detail::FormatOperatingSystem("Debian", "", "", ""), "Debian");
  EXPECT_EQ(detail::FormatOperatingSystem("", "", "", ""), "Linux");
  EXPECT_FALSE(OperatingSystem().empty());
}

TEST(Language, FromLocaleName) {
  // The part before the first separator counts only if it is two ASCII letters, and is then
  // lower-cased. Anything else becomes "en": "fil_PH" must not be cut to "fi".
  const std::pair<std::string, std::string> cases[] = {
      {"de_DE.UTF-8", "de"}, {"en_US", "en"},  {"fr", "fr"},        {"pt_BR.utf8@euro", "pt"}, {"sr_RS@latin", "sr"},
      {"zh-Hant", "zh"},     {"DE_de", "de"},  {"ja.UTF-8", "ja"},  {"C", "en"},               {"C.UTF-8", "en"},
      {"POSIX", "en"},       {"", "en"},       {"fil_PH", "en"},    {"e", "en"},               {"12_34", "en"},
      {"_DE", "en"},         {"\xC3\xA9s_ES", "en"},
  };
  for (const auto& [locale, expected] : cases) EXPECT_EQ(detail::LanguageFromLocale(locale), expected) << locale;
}

TEST(Language, LocaleVariablesInPosixOrder) {
  // A null pointer stands for an unset variable, as getenv reports it. The chosen locale comes
  // back whole, not reduced to a language.
  struct Case {
    const char *all, *messages, *lang;
    std::string expected;
  };
  const Case cases[] = {
      {"fr_FR", "de_DE", "es_ES", "fr_FR"},
      {"", "de_DE", "es_ES", "de_DE"},  // an empty variable counts as unset
      {nullptr, nullptr, "es_ES", "es_ES"},
      {nullptr, "", "", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::MessageLocale(c.all, c.messages, c.lang), c.expected);
}

TEST(Battery, StatusAndCapacityTexts) {
  const std::pair<std::string, int> statuses[] = {
      {"Charging\n", kBatteryCharging},    {"Discharging\n", kBatteryDischarging}, {"Not charging\n", kBatteryNotCharging},
      {"Full\n", kBatteryFull},            {"Unknown\n", kBatteryUnknown},         {"", kBatteryUnknown},
      {"charging", kBatteryUnknown},
  };
  for (const auto& [text, expected] : statuses) EXPECT_EQ(detail::BatteryStatusFromText(text), expected) << text;

  // Percentages become fractions, so "57" gives 0.57. Text that is not a whole number from 0 to
  // 100 gives -1, the same value as no reading; "-1" is therefore rejected, not scaled to -0.01.
  const std::pair<std::string, float> capacities[] = {
      {"0\n", 0.0f}, {"1", 0.01f}, {"57\n", 0.57f}, {"100\n", 1.0f}, {"101", -1.0f},
      {"-1", -1.0f}, {"", -1.0f},  {"5x", -1.0f},   {"abc", -1.0f},
  };
  for (const auto& [text, expected] : capacities) {
    EXPECT_FLOAT_EQ(detail::BatteryLevelFromCapacity(text), expected) << text;
  }
}

TEST(Battery, FirstBatteryWithACapacityInNameOrder) {
  TempFolder root;
  WriteFile(root.Path() / "AC" / "online", "1\n");
  WriteFile(root.Path() / "hidpp_battery_0" / "capacity", "10\n");  // a mouse, not the machine's battery
  WriteFile(root.Path() / "BAT0" / "status", "Full\n");              // no capacity: skipped
  WriteFile(root.Path() / "BAT2" / "capacity", "20\n");
  WriteFile(root.Path() / "BAT1" / "capacity", "83\n");
  WriteFile(root.Path() / "BAT1" / "status", "Discharging\n");
  // BAT1 wins over BAT2 although it was written later, so creation order must not matter.
  const auto reading = detail::ReadBattery(root.Path());
  EXPECT_FLOAT_EQ(reading.level, 0.83f);
  EXPECT_EQ(reading.status, kBatteryDischarging);

  const auto none = detail::ReadBattery(root.Path() / "missing");
  EXPECT_FLOAT_EQ(none.level, -1.0f);
  EXPECT_EQ(none.status, kBatteryUnknown);
}

TEST(Network, LoopbackServiceAddressesAreAlwaysReachable) {
  // The host loses its user info, port and brackets but keeps its case and trailing dot. An
  // unclosed bracket or a missing scheme gives an empty host.
  const std::pair<std::string, std::string> hosts[] = {
      {"http://127.0.0.1:8787/v2/user", "127.0.0.1"},
      {"http://localhost:8787", "localhost"},
      {"https://user:pw@LocalHost./x", "LocalHost."},
      {"http://[::1]:8787/v2", "::1"},
      {"http://collect.example.com/v2?x=1", "collect.example.com"},
      {"http://[::1", ""},
      {"127.0.0.1:8787", ""},
  };
  for (const auto& [url, host] : hosts) EXPECT_EQ(detail::UrlHost(url), host) << url;

  // All of 127.x.x.x counts, but only as a complete address: "127.0.0.1.nip.io" is a name that
  // merely starts like one.
  const std::pair<std::string, bool> loopback[] = {
      {"127.0.0.1", true},  {"127.8.9.10", true},   {"localhost", true},   {"LOCALHOST.", true},
      {"::1", true},        {"128.0.0.1", false},   {"10.0.0.1", false},   {"::2", false},
      {"localhost.evil.com", false}, {"", false},   {"127.0.0.1.nip.io", false},
  };
  for (const auto& [host, expected] : loopback) EXPECT_EQ(detail::IsLoopbackHost(host), expected) << host;

  EXPECT_TRUE(NetworkReachable("http://127.0.0.1:8787"));
  // Whether the machine is online is unknown here, so the two answers are compared with each
  // other.
  EXPECT_EQ(NetworkReachable("http://collect.example.com"), NetworkReachable());
}

// Restores TZ (and the library's idea of it) after the test.
class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied because a later setenv may invalidate the pointer from getenv. An empty
    // optional means TZ was unset, which differs from set but empty.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(TimeZoneTest, OffsetIsEastPositiveInMinutes) {
  // POSIX TZ strings need no time zone database; their sign is the opposite of the offset.
  const std::pair<const char*, int> cases[] = {
      {"UTC0", 0}, {"IST-5:30", 330}, {"NPT-5:45", 345}, {"EST5", -300}, {"NST3:30", -210}, {"LINT-14", 840},
  };
  for (const auto& [tz, minutes] : cases) {
    ::setenv("TZ", tz, 1);
    // No tzset call precedes this, so the function itself must notice the changed TZ. For
    // "NST3:30" it gives -(3 * 60 + 30) = -210.
    EXPECT_EQ(LocalTimeZoneOffsetMinutes(), minutes) << tz;
  }
}

TEST(DeviceInfoSnapshot, UsesTheStoredId) {
  TempFolder folder;
  const DeviceInfo info = ReadDeviceInfo(folder.Path());
  EXPECT_EQ(info.deviceId, LoadOrCreateDeviceId(folder.Path()));
  // Holds on any host, since unusable locales fall back to "en".
  EXPECT_EQ(info.language.size(), 2u);
  EXPECT_FALSE(info.model.empty());
  EXPECT_TRUE(info.batteryLevel == -1.0f || (info.batteryLevel >= 0.0f && info.batteryLevel <= 1.0f));

}

}  // namespace
