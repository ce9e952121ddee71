// Random and collection helpers: draws reproduce from a seed in their documented order, chances
// and weights pick what they promise, collection helpers keep their contracts at the edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "framework/utilities/enum_data_container.h"
#include "framework/utilities/enumerable_extensions.h"
#include "framework/utilities/marble_bag.h"
#include "framework/utilities/random_extensions.h"
#include "framework/utilities/sorted_enumerator.h"

namespace {

using Qarv::Vantle::Utilities::EnumerableExtensions;
using Qarv::Vantle::Utilities::MarbleBag;
using Qarv::Vantle::Utilities::RandomExtensions;

// Draws index into this text, so its order matters as much as its content: 0 gives A, 26 gives 1
// and 35 gives 0. The array also holds a terminating zero at index 36, which the exclusive bound
// of 36 used below never reaches.
constexpr const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

// Each helper, replayed from the same seed against the global generator's raw draws in the order
// the helper documents: callers that seed the engine get the same texts, names and picks.
TEST(RandomExtensionsTest, FixedSeedDrawsFollowTheGlobalGenerator) {
  const std::vector<std::string> list{"red", "green", "blue", "cyan", "pink"};
  for (uint64_t seed : {1u, 7u, 42u, 1000u, 65537u}) {
    SCOPED_TRACE(seed);
    // All helpers share one generator, so the calls below and the replay further down must keep
    // the same order. A call added to one half needs its draws at the same place in the other, or
    // every later comparison shifts.
    engine::Random::InitState(seed);
    const std::string text = RandomExtensions::GetRandomString(6);
    const std::string pick = RandomExtensions::GetRandomFromList(list);
    // Asks for an initial and fixes the sex as male, so no draw is spent on choosing it. The next
    // call leaves the sex open and therefore makes one draw more before it picks a name.
    const std::string name = RandomExtensions::GetRandomName(true, false, true);
    const std::string any = RandomExtensions::GetRandomName(false);
    const std::string city = RandomExtensions::GetRandomCityName();
    const engine::Vec3 box = RandomExtensions::GetRandomPositionInLine({4, -2, 1}, {-4, 2, 3});

    engine::Random::InitState(seed);
    std::string expectedText;
    for (int i = 0; i < 6; ++i) expectedText += kCharacters[engine::Random::Range(0, 36)];
    EXPECT_EQ(text, expectedText);
    EXPECT_EQ(pick, list[engine::Random::Range(0, 5)]);
    // Drawn in a statement of its own because C++ does not fix the order in which the operands of
    // + are evaluated; inside one expression the initial might be drawn first.
    const std::string first = RandomExtensions::MaleNames()[engine::Random::Range(0, 77)];
    EXPECT_EQ(name, first + " " + static_cast<char>('A' + engine::Random::Range(0, 26)) + ".");
    // The sex is drawn before the name, and 1 means male. It also decides the bound of the next
    // draw, 77 or 140, so the two cannot change places.
    const bool male = engine::Random::Range(0, 2) == 1;
    EXPECT_EQ(any, male ? RandomExtensions::MaleNames()[engine::Random::Range(0, 77)]
                        : RandomExtensions::FemaleNames()[engine::Random::Range(0, 140)]);
    EXPECT_EQ(city, RandomExtensions::CityNames()[engine::Random::Range(0, 126)]);
    // Comma-separated declarations run from left to right, giving x, y, z. The x bounds stay
    // reversed, 4 to -4, as they were passed in: sorting them would turn a draw u from 4 - 8u into
    // -4 + 8u and break the exact comparison.
    const float x = engine::Random::Range(4.0f, -4.0f), y = engine::Random::Range(-2.0f, 2.0f), z = engine::Random::Range(1.0f, 3.0f);
    EXPECT_EQ(box, (engine::Vec3{x, y, z}));
  }
}

// Saved seeds replay the same floats: the engine's draws equal the standard library's uniform
// distribution over [0, 1] on the same generator, draw for draw.
TEST(RandomExtensionsTest, FloatsMatchTheStandardDistributionDrawForDraw) {
  for (uint64_t seed : {3u, 99u}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    std::mt19937_64 reference(seed);
    // The standard distribution excludes its upper bound, so the bound is the next float after 1,
    // which lets 1 itself be drawn.
    std::uniform_real_distribution<float> unit(0.0f, std::nextafter(1.0f, 2.0f));
    for (int i = 0; i < 1000000; ++i) {
      const float expected = unit(reference);
      const float got = engine::Random::Value();
      // Compared exactly, since saved seeds must give identical floats. Stopping at the first
      // mismatch matters: once the two generators are out of step, nearly every later draw would
      // differ too.
      if (got != expected) FAIL() << "draw " << i << ": " << got << " instead of " << expected;
    }
    // Ranges scale the same draws.
    const float expected = -2.0f + 5.0f * unit(reference);
    // Written as lower bound plus width times draw, here -2 + 5u. The equality is exact, so
    // another way of computing it could round differently and fail.
    EXPECT_EQ(engine::Random::Range(-2.0f, 3.0f), expected);
  }
}

TEST(RandomExtensionsTest, TablesHoldTheirNamesInOrder) {
  // These sizes are also the draw bounds in the replay test above. Adding or removing a name
  // changes which name a given seed yields.
  EXPECT_EQ(RandomExtensions::MaleNames().size(), 77u);
  EXPECT_EQ(RandomExtensions::FemaleNames().size(), 140u);
  EXPECT_EQ(RandomExtensions::CityNames().size(), 126u);
  EXPECT_EQ(RandomExtensions::MaleNames().front(), "Gabe");
  EXPECT_EQ(RandomExtensions::MaleNames().back(), "Jason");
  EXPECT_EQ(RandomExtensions::FemaleNames().back(), "Paige");
  EXPECT_EQ(RandomExtensions::CityNames().back(), "New Clayton");
  EXPECT_EQ(RandomExtensions::GetRandomString(0), "");
  EXPECT_EQ(RandomExtensions::GetRandomString(-3), "");

  const std::regex withInitial(R"(^[A-Za-z]+ [A-Z]\.$)");
  const auto& women = RandomExtensions::FemaleNames();
  const auto& men = RandomExtensions::MaleNames();
  // No seed is set here, because the checks must hold whatever is drawn.
  for (int i = 0; i < 300; ++i) {
    const std::string woman = RandomExtensions::GetRandomName(false, false, false);
    EXPECT_NE(std::find(women.begin(), women.end(), woman), women.end()) << woman;
    const std::string man = RandomExtensions::GetRandomName(true, false, true);
    // An ASSERT, because the substr below subtracts 3 from the length, which would wrap round for
    // a shorter text.
    ASSERT_TRUE(std::regex_match(man, withInitial)) << man;
    // Cuts off the space, the initial and the full stop: "Gabe K." becomes "Gabe", which must be
    // in the table.
    EXPECT_NE(std::find(men.begin(), men.end(), man.substr(0, man.size() - 3)), men.end()) << man;
  }
}

TEST(RandomExtensionsTest, ChancesAndWeightsPickWhatTheyPromise) {
  engine::Random::InitState(3);
  int zero = 0, hundred = 0;
  for (int i = 0; i < 1000; ++i) {
    // The bool counts as 0 or 1, so the sums are numbers of hits: a chance of 0 may never hit and
    // one of 100 may never miss.
    zero += RandomExtensions::TestChance(0);
    hundred += RandomExtensions::TestChance(100);
  }
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(hundred, 1000);
  // TestChance(30) is true exactly when the draw it makes is one of 0..29.
  for (uint64_t seed = 0; seed < 200; ++seed) {
    engine::Random::InitState(seed);
    const bool hit = RandomExtensions::TestChance(30);
    // Seeding again makes the raw draw below the same one TestChance has just used.
    engine::Random::InitState(seed);
    EXPECT_EQ(hit, engine::Random::Range(0, 100) < 30) << seed;
  }

  const std::vector<char> items{'a', 'b', 'c'};
  struct Case {
    std::vector<int32_t> weights;
    std::set<char> possible;
  };
  const Case cases[] = {
      {{0, 0, 5}, {'c'}},
      {{0, 0, 0}, {'a'}},                    // nothing weighs: the first item
      {{1, 0, 1}, {'a', 'c'}},
      {{0, 7, 0, 99}, {'b'}},                // weights past the items are not counted
      {{INT32_MAX, INT32_MAX, 0}, {'a', 'b'}},  // a sum past 32 bits still draws over all of it
  };
  for (const Case& c : cases) {
    std::set<char> seen;
    // The sets must be equal, so an item of weight zero may never appear and each possible one
    // must appear at least once. With two equal weights, the chance that 400 draws miss one of
    // them is 2 in 2 to the power of 400.
    for (int i = 0; i < 400; ++i) seen.insert(RandomExtensions::GetWeightedRandomItem(items, c.weights));
    EXPECT_EQ(seen, c.possible) << "weights " << ::testing::PrintToString(c.weights);
  }
  // Surplus weights are ignored, but fewer weights than items is an error, and so is an empty list
  // of items.
  EXPECT_THROW(RandomExtensions::GetWeightedRandomItem(items, {1, 2}), std::out_of_range);
  EXPECT_THROW(RandomExtensions::GetWeightedRandomItem(std::vector<char>{}, {}), std::out_of_range);
  EXPECT_THROW(RandomExtensions::GetRandomFromList({}), std::out_of_range);
}

TEST(RandomExtensionsTest, DirectionsAreUnitLengthInTheirPlane) {
  for (int i = 0; i < 200; ++i) {
    const engine::Vec3 d = RandomExtensions::GetRandomDir();
    const engine::Vec3 xz = RandomExtensions::GetRandomDirXZ();
    EXPECT_NEAR(d.x * d.x + d.y * d.y, 1.0f, 1e-5f);
    EXPECT_EQ(d.z, 0);
    EXPECT_NEAR(xz.x * xz.x + xz.z * xz.z, 1.0f, 1e-5f);
    EXPECT_EQ(xz.y, 0);
    // The corners are given with the larger x and y first, and the point must still lie between
    // them. The z of 9 is not used: the result has z 0.
    const engine::Vec3 p = RandomExtensions::GetRandomPositionWithinRectangle(engine::Vec3{2, 5, 9}, engine::Vec3{-2, 3, 9});
    EXPECT_TRUE(p.x >= -2 && p.x <= 2 && p.y >= 3 && p.y <= 5 && p.z == 0) << p.x << " " << p.y << " " << p.z;
    const engine::Color c = RandomExtensions::GetRandomColor();
    EXPECT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a == 1);
  }
}

TEST(EnumerableExtensionsTest, EmptyCollectionsAreRefusedWithTheirMessages) {
  try {
    EnumerableExtensions::RandomItem(std::vector<int>{});
    // Reached only if nothing was thrown. An exception of another type passes the catch and fails
    // the test as well.
    FAIL() << "expected std::out_of_range";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Cannot select a random item from an empty list");
  }
  try {
    // The span overload reports an array where the vector overload reports a list, so the two
    // messages are checked separately.
    EnumerableExtensions::RandomItem(std::span<const int>{});
    FAIL() << "expected std::out_of_range";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Cannot select a random item from an empty array");
  }
  EXPECT_EQ(EnumerableExtensions::RandomItem(std::vector<int>{17}), 17);
}

TEST(EnumerableExtensionsTest, ShuffleIsAPermutationWithAtMostAThousandOutcomes) {
  std::set<std::vector<int>> outcomes;
  for (int round = 0; round < 4000; ++round) {
    // Starts from the same order in each round, so the outcome depends on the shuffle's seed alone
    // and equal seeds collapse into one entry of the set.
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EnumerableExtensions::Shuffle(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    outcomes.insert(v);
  }
  // 10! orders exist, but a fresh local generator seeded from [0, 1000) can reach 1000 at most.
  EXPECT_LE(outcomes.size(), 1000u);
  // If the seeds are evenly spread, 4000 rounds should hit about 982 of the 1000, so 500 leaves a
  // wide margin while still catching a generator that hardly varies.
  EXPECT_GT(outcomes.size(), 500u);

  // With fewer than two elements there is nothing to swap, and the list must come back as it was.
  for (std::vector<int> tiny : {std::vector<int>{}, std::vector<int>{4}}) {
    const std::vector<int> before = tiny;
    EnumerableExtensions::Shuffle(tiny);
    EXPECT_EQ(tiny, before);
  }
}

TEST(EnumerableExtensionsTest, SplitAndParseTables) {
  struct Split {
    std::string text, separator;
    std::vector<std::string> pieces;
  };
  // Empty pieces are kept: "a,,c," has three separators and so gives four pieces. A longer
  // separator such as "--" is matched as a whole.
  const Split splits[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,,c,", ",", {"a", "", "c", ""}},
      {"", ",", {""}},
      {"one--two", "--", {"one", "two"}},
      {"same", "", {"same"}},
  };
  for (const Split& s : splits) EXPECT_EQ(EnumerableExtensions::SplitString(s.text, s.separator), s.pieces) << s.text;

  struct Int {
    std::string text;
    int32_t value;
  };
  // Text that is not a whole number throughout yields the fallback, -1 by default, and so does
  // 2147483648, one past the largest int32_t, instead of wrapping. Spaces around the number and a
  // leading plus are accepted.
  const Int ints[] = {{"12", 12},   {"12a", -1},         {"", -1},          {" -7 ", -7},
                      {"+5", 5},    {"2147483647", INT32_MAX}, {"2147483648", -1}, {"1.5", -1}};
  for (const Int& c : ints) EXPECT_EQ(EnumerableExtensions::Parse_Int(c.text), c.value) << "'" << c.text << "'";
  // The second argument replaces the fallback, for callers to whom -1 is a valid value.
  EXPECT_EQ(EnumerableExtensions::Parse_Int("x", 9), 9);

  struct Float {
    std::string text;
    float value;
  };
  // Only a point separates decimals, so "1,5" gives the fallback and not 1 or 1.5. An exponent and
  // a leading space are accepted.
  const Float floats[] = {{"1.5", 1.5f}, {"-2e3", -2000.0f}, {" 0.25", 0.25f}, {"1,5", -1.0f}, {"abc", -1.0f}, {"", -1.0f}};
  for (const Float& c : floats) EXPECT_FLOAT_EQ(EnumerableExtensions::Parse_Float(c.text), c.value) << "'" << c.text << "'";
}

TEST(MarbleBagTest, EachMarbleOncePerFillThenTheDefault) {
  for (uint64_t seed : {1u, 2u, 3u, 99u}) {
    engine::Random::InitState(seed);
    std::vector<int> marbles{10, 20, 30};
    // The bag works on the caller's vector instead of a copy, so the vector must outlive the bag,
    // and changes made on either side are seen by the other.
    MarbleBag<int> bag(marbles);
    // A multiset ignores the order of the draws but counts repeats, so a marble drawn twice would
    // show.
    std::multiset<int> drawn;
    for (int i = 0; i < 3; ++i) drawn.insert(bag.PickRandom());
    EXPECT_EQ(drawn, (std::multiset<int>{10, 20, 30}));
    EXPECT_TRUE(marbles.empty()) << "draws take from the caller's own list";
    // An empty bag returns the type's default value. None of the marbles is 0, so the result
    // cannot be mistaken for a draw.
    EXPECT_EQ(bag.PickRandom(), 0);
    // Refilling the caller's list refills the bag.
    marbles = {5, 5};
    // Both marbles are equal, so the result is certain whatever the generator yields, and exactly
    // one must remain.
    EXPECT_EQ(bag.PickRandom(), 5);
    EXPECT_EQ(marbles, std::vector<int>{5});
  }
  std::vector<std::string> names;
  EXPECT_EQ(MarbleBag<std::string>(names).PickRandom(), "");
}

TEST(SortedEnumeratorTest, TakenOrdersMoveUpAndTheListComesBackSorted) {
  SortedEnumerator sorted;
  EXPECT_TRUE(sorted.IsNull());
  EXPECT_TRUE(sorted.GetInvocationList().empty());
  const SortedEnumerator::RoutineFactory routine = []() -> engine::Routine { co_return; };
  // A taken order moves up to the next free one. The second 5 becomes 6 and the third, finding 5
  // and 6 taken, becomes 7; the 6 then has to go to 8. The -1 is free and sorts to the front.
  for (int order : {5, 5, 5, 6, -1}) sorted.AddListener(routine, order);
  EXPECT_FALSE(sorted.IsNull());
  EXPECT_EQ(sorted.Orders(), (std::vector<int>{-1, 5, 6, 7, 8}));
  EXPECT_EQ(sorted.GetInvocationList().size(), 5u);
  sorted.SetNull();
  EXPECT_TRUE(sorted.IsNull());
  EXPECT_TRUE(sorted.Orders().empty());
}

enum class Shape { Box = 0, Sphere = 1, Capsule = 2 };
// Passed as a template argument, which requires an array with static storage. Its order sets the
// position of each member, and its length must match the values stored in the container.
inline constexpr Shape kShapes[] = {Shape::Box, Shape::Sphere, Shape::Capsule};

TEST(EnumDataContainerTest, ValuesAndMembersByPosition) {
  EnumDataContainer<float, Shape, kShapes> sizes;
  sizes.content = {1.0f, 0.5f, 2.0f};
  EXPECT_EQ(sizes.Length(), 3u);
  EXPECT_EQ(sizes[1], 0.5f);
  // GetEnumType is called on the type, without an object, because the members come from the
  // template argument and not from the stored values.
  EXPECT_EQ(decltype(sizes)::GetEnumType(2), Shape::Capsule);
  // Position 3 is one past the last; both lookups check the range and throw instead of reading
  // outside the array.
  EXPECT_THROW(sizes[3], std::out_of_range);
  EXPECT_THROW(decltype(sizes)::GetEnumType(3), std::out_of_range);
}

}  // namespace
