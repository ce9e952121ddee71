// The stored money, its text form and the upgrade tables, on a real preferences store.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "framework/economy/game_economy.h"
#include "framework/economy/incremental_data.h"
#include "framework/economy/money_formatter.h"
#include "tests/support/temp_folder.h"

namespace {

using Qarv::Vantle::Economy::GameEconomy;
using Qarv::Vantle::Economy::MoneyFormatter;

// Checks the money store, its text form and the upgrade tables below any UI. GameEconomy and
// IncrementalData keep their numbers in the engine's preferences, so their tests need a running
// engine on a temporary data folder, and Start() replaces that engine to show what survives a
// restart. The MoneyFormatter tests work on plain values and use no fixture.
class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    Start();
  }
  void TearDown() override {
    eng.reset();
    engine::Log::SetConsoleEnabled(true);
  }
  /// A new engine on the same data folder: what a restart of the game sees.
  void Start() {
    // The old engine is destroyed before the new one is built. Assigning alone would construct the
    // second on the same folder while the first still lived.
    eng.reset();
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.dataDir = data_.Path();
    cfg.assetsDir = BOLT_ASSETS_DIR;
    eng = std::make_unique<engine::Engine>(cfg);
  }

  // Declared before the engine, so it is destroyed after it: the folder outlives whatever still
  // uses it.
  bolt_test::TempFolder data_;
  std::unique_ptr<engine::Engine> eng;
};

struct FormatCase {
  float money;
  const char* text;
};

// The suffix is chosen before rounding: 999999 becomes 999.999 K and rounds to "$1000K", not
// "$1M". Below 1000 the suffix is a space, hence the trailing blank. Amounts that round to zero
// lose their minus sign, as −0.004 shows.
TEST(MoneyFormatterTest, FormatsWithDefaultSuffixes) {
  const FormatCase cases[] = {
      {0, "$0 "},          {250, "$250 "},        {999.5f, "$999.5 "},      {1000, "$1K"},
      {1234, "$1.23K"},    {999999, "$1000K"},    {1000000, "$1M"},         {2500000000.0f, "$2.5B"},
      {-5, "$-5 "},        {-1234, "$-1.23K"},    {1.005e12f, "$1T"},       {3e18f, "$3T"},
      {0.004f, "$0 "},     {-0.004f, "$0 "},      {12.345f, "$12.35 "},     {100.1f, "$100.1 "},
  };
  for (const auto& c : cases) EXPECT_EQ(MoneyFormatter::FormatMoney(c.money), c.text) << c.money;
}

TEST(MoneyFormatterTest, IntFormMatchesAndReachesTheIntLimits) {
  EXPECT_EQ(MoneyFormatter::FormatMoney(int32_t{10}), "$10 ");
  EXPECT_EQ(MoneyFormatter::FormatMoney(int32_t{999999}), "$1000K");
  EXPECT_EQ(MoneyFormatter::FormatMoney(std::numeric_limits<int32_t>::max()), "$2.15B");
  // The smallest int has no positive counterpart in 32 bits, so negating it as an int would
  // overflow.
  EXPECT_EQ(MoneyFormatter::FormatMoney(std::numeric_limits<int32_t>::min()), "$-2.15B");
}

TEST(MoneyFormatterTest, CustomSuffixesMinAndFailures) {
  const char two[] = {' ', 'K'};
  EXPECT_EQ(MoneyFormatter::FormatMoney(2500000.0f, two), "$2.5K");  // the last suffix stays
  // The last argument sets the digits per suffix step. With 1, each step divides by ten: 1234,
  // 123.4, 12.34, 1.234 is three steps, which lands on B. With 0 no step could shrink the number,
  // and the result is "Error".
  EXPECT_EQ(MoneyFormatter::FormatMoney(1234.0f, {}, 1), "$1.23B");
  EXPECT_EQ(MoneyFormatter::FormatMoney(5.0f, {}, 0), "Error");
  EXPECT_EQ(MoneyFormatter::FormatMoney(std::numeric_limits<float>::infinity()), "Error");
  EXPECT_EQ(MoneyFormatter::FormatMoney(std::nanf("")), "Error");
}

TEST(MoneyFormatterTest, DigitCounts) {
  EXPECT_EQ(MoneyFormatter::GetDigit(int32_t{0}), 1);
  EXPECT_EQ(MoneyFormatter::GetDigit(int32_t{1234}), 4);
  EXPECT_EQ(MoneyFormatter::GetDigit(int32_t{-1234}), 4);
  EXPECT_EQ(MoneyFormatter::GetDigit(int32_t{0}, 2), 2);
  EXPECT_EQ(MoneyFormatter::GetDigit(std::numeric_limits<int32_t>::min()), 10);
  EXPECT_EQ(MoneyFormatter::GetDigit(123.5f), 3);
  EXPECT_EQ(MoneyFormatter::GetDigit(0.5f), 1);
  EXPECT_EQ(MoneyFormatter::GetDigit(1e20f), 21);
}

TEST_F(EconomyTest, AdjustFloorsAtZeroNotifiesAndSurvivesARestart) {
  int raised = 0;
  auto key = GameEconomy::OnPlayerMoneyUpdate.Add([&] { ++raised; });
  EXPECT_EQ(GameEconomy::PlayerMoney(), 0.0f);
  GameEconomy::AdjustPlayerMoney(30);
  EXPECT_TRUE(GameEconomy::HasPlayerEnoughMoney(30));
  EXPECT_FALSE(GameEconomy::HasPlayerEnoughMoney(30.5f));
  // 30 − 50 would be −20; the store stops at 0 and listeners are still told.
  GameEconomy::AdjustPlayerMoney(-50);
  EXPECT_EQ(GameEconomy::PlayerMoney(), 0.0f);
  EXPECT_EQ(raised, 2);
  GameEconomy::AdjustPlayerMoney(std::numeric_limits<float>::infinity());
  EXPECT_EQ(GameEconomy::PlayerMoney(), 0.0f) << "a non-finite change must not reach the store";
  // The refused change raises the event too, so a listener cannot take it as proof of a new
  // amount.
  EXPECT_EQ(raised, 3);
  GameEconomy::AdjustPlayerMoney(125.5f);
  // The handler refers to a local of this test and must not outlive it.
  GameEconomy::OnPlayerMoneyUpdate.Remove(key);
  Start();
  EXPECT_EQ(GameEconomy::PlayerMoney(), 125.5f);
  EXPECT_EQ(engine::PlayerPrefs::GetFloat("PlayerMoney"), 125.5f);
}

TEST_F(EconomyTest, UpgradeTablesAndPersistedLevel) {
  IncrementalData data;
  data.upgradeType = UpgradeType::Income;
  data.priceIncreaseValue = 5;
  data.valueMultiplier = 2;
  struct Row {
    int32_t index;
    float value;
    int32_t price;
  };
  // In the last three rows the value climbs by the multiplier, 5, 7, 9, while the price step
  // itself grows by 5: 30, then +10 = 40, then +15 = 55.
  const Row rows[] = {{0, 1, 10}, {1, 2, 12}, {4, 4.5f, 25}, {5, 5, 30}, {6, 7, 40}, {7, 9, 55}};
  for (const auto& r : rows) {
    data.SetCurrentIndex(r.index);
    EXPECT_EQ(data.CurrentValue(), r.value) << r.index;
    EXPECT_EQ(data.CurrentPrice(), r.price) << r.index;
  }
  // Each upgrade type has its own key, so setting Income leaves Add without an entry.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeIndex_Income"), 7);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UpgradeIndex_Add"));
  // Far past the table the price saturates instead of wrapping to a negative (free) price.
  data.SetCurrentIndex(100000);
  EXPECT_EQ(data.CurrentPrice(), std::numeric_limits<int32_t>::max());
  Start();
  EXPECT_EQ(data.CurrentIndex(), 100000);
}

}  // namespace
