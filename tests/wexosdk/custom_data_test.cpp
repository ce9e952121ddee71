// Event parameter bags and their JSON text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "wexosdk/custom_data.h"
#include "wexosdk/utilities.h"

namespace {

using WexoSDK::CustomData;
using WexoSDK::Utilities;

// Fills bags through chained AddObject calls and compares the exact text made from them, down to
// spaces and commas, then looks at the stored fields directly. A bag is a list of key and variant
// pairs in the order of insertion. The variant remembers the caller's type, and that type decides
// how the value is spelled, while the JSON text puts each value in quotes, numbers and booleans
// included.
TEST(CustomDataJson, EmptyBagGivesEmptyObject) { EXPECT_EQ(Utilities::BuildCustomJson(CustomData()), "{}"); }

// The keys z, ok, a are not in alphabetical order, so a sorted container behind the bag would fail
// here.
TEST(CustomDataJson, EntriesInInsertionOrderAsStrings) {
  CustomData bag;
  bag.AddObject("z", 1).AddObject("ok", true).AddObject("a", std::string("x"));
  EXPECT_EQ(Utilities::BuildCustomJson(bag), R"({"z": "1","ok": "True","a": "x"})");
}

TEST(CustomDataJson, KeysAndValuesAreCopiedUnescaped) {
  CustomData bag;
  bag.AddObject("say", "he said \"hi\"\\").AddObject("k\"ey", 'q');
  EXPECT_EQ(Utilities::BuildCustomJson(bag), "{\"say\": \"he said \"hi\"\\\",\"k\"ey\": \"q\"}");
}

TEST(CustomDataJson, AbsentValuesAreLeftOutWithoutStrayCommas) {
  CustomData bag;
  const char* none = nullptr;
  // Absent entries stand first and between two present ones, so both a leading and a doubled comma
  // would show up.
  bag.AddObject("gone", none).AddObject("a", 1).AddObject("also_gone", none).AddObject("b", 2);
  EXPECT_EQ(Utilities::BuildCustomJson(bag), R"({"a": "1","b": "2"})");
  CustomData onlyAbsent;
  onlyAbsent.AddObject("gone", none);
  EXPECT_EQ(Utilities::BuildCustomJson(onlyAbsent), "{}");
}

TEST(CustomDataJson, ValueTextsByType) {
  struct Case {
    CustomData::Value value;
    const char* text;
  };
  // Floats are cut to 7 significant digits and doubles to 15: 12345678.0f becomes 1.234568E+07 and
  // 1.0 / 3.0 gets fifteen threes. Exponent form starts below 0.0001 and where the whole part
  // outgrows those digits, as with 1e15. The int64 9007199254740993 is 2^53 + 1, which a detour
  // through double would change.
  const Case cases[] = {
      {int32_t{-5}, "-5"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
      {int64_t{9007199254740993}, "9007199254740993"},
      {true, "True"},
      {false, "False"},
      {'x', "x"},
      {std::string(""), ""},
      {1.5f, "1.5"},
      {0.1f, "0.1"},  // 7 digits hide the float's binary tail
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {-2.5f, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {0.30000000000000004, "0.3"},
      {1e-300, "1E-300"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utilities::ValueText(c.value), c.text) << "index " << c.value.index();
}

TEST(CustomDataBag, DuplicateKeyThrowsAndLeavesTheBagUnchanged) {
  CustomData bag;
  bag.AddObject("a", 1).AddObject("b", 2.5);
  // A key is refused whatever type the new value has, and the refusal must come before anything is
  // appended.
  EXPECT_THROW(bag.AddObject("a", "other"), std::invalid_argument);
  EXPECT_THROW(bag.AddObject("b", int64_t{3}), std::invalid_argument);
  ASSERT_EQ(bag.fields.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(bag.fields[0].second), 1);
  EXPECT_EQ(Utilities::BuildCustomJson(bag), R"({"a": "1","b": "2.5"})");
  try {
    bag.AddObject("a", 2);
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("a"), std::string::npos);
  }
}

// The text literal is the delicate case: C++ prefers turning a const char* into bool over building
// a std::string, so without an overload of its own "t" would be stored as true.
TEST(CustomDataBag, OverloadsStoreTheCallersType) {
  CustomData bag;
  bag.AddObject("i", 1)
      .AddObject("f", 1.0f)
      .AddObject("b", false)
      .AddObject("s", "t")
      .AddObject("d", 1.0)
      .AddObject("l", int64_t{1})
      .AddObject("c", 'c');
  ASSERT_EQ(bag.fields.size(), 7u);
  EXPECT_TRUE(std::holds_alternative<int32_t>(bag.fields[0].second));
  EXPECT_TRUE(std::holds_alternative<float>(bag.fields[1].second));
  EXPECT_TRUE(std::holds_alternative<bool>(bag.fields[2].second));
  EXPECT_TRUE(std::holds_alternative<std::string>(bag.fields[3].second));
  EXPECT_TRUE(std::holds_alternative<double>(bag.fields[4].second));
  EXPECT_TRUE(std::holds_alternative<int64_t>(bag.fields[5].second));
  EXPECT_TRUE(std::holds_alternative<char>(bag.fields[6].second));
}

}  // namespace
