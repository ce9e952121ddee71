// Value functions: language codes, signatures, rounding, time stamps.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "wexosdk/utilities.h"

namespace {

using WexoSDK::SystemLanguage;
using WexoSDK::Utilities;

// Checks pure helper functions against fixed expectations: language to two-letter code, locale to
// language, keyed body signature, decimal rounding and the millisecond clock. No test here needs
// an engine or a fixture, so each can run alone and in any order. The table-driven tests stream
// the failing input into the message, which identifies the broken row. Enum values outside the
// list and unsupported decimal counts must throw std::invalid_argument, whereas an unrecognised
// locale yields Unknown.
TEST(IsoCode, TableEdgesAndOddCodes) {
  struct Case {
    SystemLanguage language;
    const char* code;
  };
  const Case cases[] = {
      {SystemLanguage::Afrikaans, "AF"},         {SystemLanguage::Belarusian, "BY"},
      {SystemLanguage::Chinese, "ZH"},           {SystemLanguage::English, "EN"},
      {SystemLanguage::Estonian, "ET"},          {SystemLanguage::Faroese, "FO"},
      {SystemLanguage::Greek, "EL"},             {SystemLanguage::Hebrew, "IW"},
      {SystemLanguage::Indonesian, "IN"},        {SystemLanguage::Lithuanian, "LT"},
      {SystemLanguage::Norwegian, "NO"},         {SystemLanguage::SerboCroatian, "SH"},
      {SystemLanguage::Ukrainian, "UK"},         {SystemLanguage::Vietnamese, "VI"},
      {SystemLanguage::ChineseSimplified, "ZH"}, {SystemLanguage::ChineseTraditional, "ZH"},
      {SystemLanguage::Unknown, "EN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utilities::GetISOCODE(c.language), c.code) << static_cast<int>(c.language);
}

TEST(IsoCode, ValuesOutsideTheListNameLang) {
  // Probes both ends of the accepted range, -1 and the value after Unknown, plus a distant one.
  // The cast lets integers that name no language reach the function.
  for (int raw : {-1, static_cast<int>(SystemLanguage::Unknown) + 1, 1000}) {
    try {
      Utilities::GetISOCODE(static_cast<SystemLanguage>(raw));
      ADD_FAILURE() << raw << " accepted";
    } catch (const std::invalid_argument& e) {
      // Searching backwards from position 0 can match only at index 0, so this is a prefix check;
      // the rest of the message is free.
      EXPECT_EQ(std::string(e.what()).rfind("lang", 0), 0u) << e.what();
    }
  }
}

TEST(IsoCode, LocalesMapToLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // Letter case and an encoding suffix make no difference. In these rows the region or script
  // changes the result only for Chinese: zh_CN and zh-Hans are simplified, zh_TW and zh-Hant-HK
  // traditional. A three-letter code is not shortened, so deu does not become de.
  const Case cases[] = {
      {"de", SystemLanguage::German},
      {"DE", SystemLanguage::German},
      {"en_US.UTF-8", SystemLanguage::English},
      {"pt-BR", SystemLanguage::Portuguese},
      {"be_BY", SystemLanguage::Belarusian},
      {"he", SystemLanguage::Hebrew},
      {"iw", SystemLanguage::Hebrew},
      {"id", SystemLanguage::Indonesian},
      {"nb_NO", SystemLanguage::Norwegian},
      {"zh", SystemLanguage::Chinese},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
      {"sr@latin", SystemLanguage::SerboCroatian},
      {"", SystemLanguage::Unknown},
      {"C", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"deu", SystemLanguage::Unknown},
      {"xx", SystemLanguage::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utilities::SystemLanguageFromLocale(c.locale), c.language) << "'" << c.locale << "'";
}

TEST(SignString, KnownVectorsInLowerCaseHex) {
  // RFC 4231 test case 2, and the empty key over empty data.
  EXPECT_EQ(Utilities::SignString("what do ya want for nothing?", "Jefe"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(Utilities::SignString("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  const std::string signature = Utilities::SignString(R"({"a":"\u00e9"})", "boltdrift-dev-secret");
  EXPECT_EQ(signature.size(), 64u);
  EXPECT_EQ(signature.find_first_not_of("0123456789abcdef"), std::string::npos);
  // One byte more in the body gives another signature.
  EXPECT_NE(signature, Utilities::SignString(R"({"a":"\u00e9"} )", "boltdrift-dev-secret"));
}

TEST(RoundToEven, MidpointsGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  // 1.25 at one decimal is a tie between 12 and 13 tenths and goes to the even 12; 1.35 goes to
  // 14. 29.96 must carry into the whole part, and 1e17 must come back unchanged.
  const Case cases[] = {
      {1.25, 1, 1.2}, {1.35, 1, 1.4}, {-1.25, 1, -1.2}, {2.5, 0, 2.0}, {3.5, 0, 4.0},
      {0.0, 1, 0.0},  {29.96, 1, 30.0}, {29.94, 1, 29.9}, {1e17, 1, 1e17},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Utilities::RoundToEven(c.value, c.decimals), c.expected) << c.value;
  EXPECT_THROW(Utilities::RoundToEven(1.0, 16), std::invalid_argument);
  EXPECT_THROW(Utilities::RoundToEven(1.0, -1), std::invalid_argument);
}

TEST(Timestamp, MillisecondsSinceTheEpoch) {
  using namespace std::chrono;
  // The stamp is bracketed by two readings of the same clock. Equality is allowed because all
  // three can fall within one millisecond.
  const int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const int64_t stamp = Utilities::Timestamp();
  const int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

}  // namespace
