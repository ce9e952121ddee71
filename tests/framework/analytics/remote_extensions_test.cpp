// Tuning lists from the publisher's remote settings: parsing every piece or nothing.

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <span>
#include <fstream>

#include "engine/storage/files.h"
#include "framework/analytics/remote_extensions.h"
#include "partners/olvanta/remote_config.h"
#include "tests/shell/shell_fixture.h"

namespace {

using QarvVantle::Utilities::Scripts::ExtensionMethods::RemoteExtensions;
using shell_test::ShellTest;

TEST(RemoteExtensionsParse, IntegerLists) {
  // An empty optional means the whole list was refused: one bad piece, such as the gap in
  // "10,,30", discards the good ones too. Blanks around a number and a single sign are accepted,
  // but a blank inside one is not. Both ends of the 32-bit range parse, and one past the top is
  // refused rather than wrapped.
  struct Case {
    const char* text;
    std::optional<std::vector<int32_t>> parsed;
  };
  const Case cases[] = {
      {"10,20,30", std::vector<int32_t>{10, 20, 30}},
      {"7", std::vector<int32_t>{7}},
      {" 7 , -3,+4\t", std::vector<int32_t>{7, -3, 4}},
      {"2147483647,-2147483648", std::vector<int32_t>{INT32_MAX, INT32_MIN}},
      {"10,,30", std::nullopt},
      {"10,20,", std::nullopt},
      {",10", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"2147483648", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"+-1", std::nullopt},
      {"+", std::nullopt},
      {"1 2", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteExtensions::IdleStringPricesToIntPrices(c.text), c.parsed) << '"' << c.text << '"';
}

TEST(RemoteExtensionsParse, FloatListsInTheInvariantForm) {
  // A comma-decimal locale must not change what the lists mean.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The text is copied because a later setlocale call may overwrite the string that the returned
  // pointer refers to.
  std::string restore = previous ? previous : "C";
  // If this locale isn't installed, the call returns null and changes nothing, so the cases then
  // run under the current locale.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  struct Case {
    const char* text;
    std::optional<std::vector<float>> parsed;
  };
  // The comma always separates, so "1,5" is two values and never one and a half. A digit may be
  // missing on one side of the point, as in ".5" and "5.". "1e39" is refused because it exceeds
  // the largest float, about 3.4e38.
  const Case cases[] = {
      {"1.5,2e3", std::vector<float>{1.5f, 2000.0f}},
      {" -0.25 , +3 ,.5,5.", std::vector<float>{-0.25f, 3.0f, 0.5f, 5.0f}},
      {"1E-2", std::vector<float>{0.01f}},
      {"1,5", std::vector<float>{1.0f, 5.0f}},
      {"1.5,", std::nullopt},
      {"", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"1e39", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"e5", std::nullopt},
  };
  // EXPECT lets the loop go on after a mismatch, so the locale is still restored for later tests.
  for (const Case& c : cases) EXPECT_EQ(RemoteExtensions::IdleStringPricesToFloatPrices(c.text), c.parsed) << '"' << c.text << '"';
  std::setlocale(LC_ALL, restore.c_str());
}

class RemoteListsTest : public ShellTest {
 protected:
  // The base set-up runs first, then the override file is written, and only then is the
  // configuration loaded, since Load must find the file in place. Two of the four lists are
  // malformed on purpose.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(engine::Files::WriteAllText(OlvantaSDK::RemoteConfig::OVERRIDE_FILE,
                                            R"({"prices": "10,20,30", "holes": "10,,30", "trailing": "10,20,", "floats": "1.5,2e3"})"));
    OlvantaSDK::RemoteConfig::GetInstance().Load();
  }
};

TEST_F(RemoteListsTest, CopyFormFillsFromTheStartAndKeepsTheRest) {
  std::array<int32_t, 5> prices = {1, 2, 3, 4, 5};
  // Wrapping the array in a span selects the form that writes into fixed storage: three values
  // replace the first three entries, and 4 and 5 stay.
  RemoteExtensions::SetIntUpgradeConfigs(std::span<int32_t>(prices), "prices");
  EXPECT_EQ(prices, (std::array<int32_t, 5>{10, 20, 30, 4, 5}));

  // A malformed list and an absent key end alike, with the destination unchanged. Even the valid
  // leading 10 of "holes" isn't written.
  for (const char* key : {"holes", "trailing", "missing"}) {
    std::array<int32_t, 3> untouched = {1, 2, 3};
    RemoteExtensions::SetIntUpgradeConfigs(std::span<int32_t>(untouched), key);
    EXPECT_EQ(untouched, (std::array<int32_t, 3>{1, 2, 3})) << key;
  }

  std::array<float, 3> values = {0, 0, 9};
  RemoteExtensions::SetFloatUpgradeConfigs(values, "floats");
  EXPECT_EQ(values, (std::array<float, 3>{1.5f, 2000.0f, 9}));
}

TEST_F(RemoteListsTest, CopyFormRefusesAListLongerThanItsDestination) {
  std::array<int32_t, 2> small = {1, 2};
  // Three values for two entries are refused as a whole, not cut to the first two, and the log
  // names the key and both counts.
  RemoteExtensions::SetIntUpgradeConfigs(std::span<int32_t>(small), "prices");
  EXPECT_EQ(small, (std::array<int32_t, 2>{1, 2}));
  EXPECT_TRUE(Logged("remote list 'prices' has 3 values for 2 entries"));
}

TEST_F(RemoteListsTest, ReplaceFormTakesTheListsLength) {
  std::vector<int32_t> prices = {1, 2, 3, 4, 5};
  // Passing the vector itself selects the form that replaces its contents, so five entries shrink
  // to three. A list that fails to parse leaves the vector as it was, neither cleared nor partly
  // filled.
  RemoteExtensions::SetIntUpgradeConfigs(prices, "prices");
  EXPECT_EQ(prices, (std::vector<int32_t>{10, 20, 30}));
  RemoteExtensions::SetIntUpgradeConfigs(prices, "holes");
  EXPECT_EQ(prices, (std::vector<int32_t>{10, 20, 30}));
}

}  // namespace
