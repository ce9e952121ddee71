/*
 * Draws random strings, list entries, positions, names, colours, directions and weighted indices
 * from the engine's random source. The list-based methods share Pick, which holds the empty-list
 * rule, and the direction methods share Normalised. Name and city lists are built on first use and
 * live until the program ends, so references into them stay valid. The results depend on the order
 * and number of draws, so reordering calls changes what a given random state produces.
 */
#include "framework/utilities/random_extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qarv::Vantle::Utilities {
namespace {
constexpr const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
// sizeof counts the closing zero byte, so one is taken off: 37 - 1 = 36, and index 35 is the last
// that can be drawn.
constexpr int kCharacterCount = sizeof kCharacters - 1;

// Returns a reference into the caller's list, so the list must outlive the result and stay
// unmodified while it is used. The upper bound of the integer Range is exclusive: a list of 3
// gives index 0, 1 or 2. `what` names the calling method in the exception text.
template <class List>
const std::string& Pick(const List& list, const char* what) {
  if (list.empty()) throw std::out_of_range(std::string(what) + ": cannot pick from an empty list");
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// Scales to length 1, so (3, 4, 0) becomes (0.6, 0.8, 0). A vector of length 1e-5 or less becomes
// zero, which avoids dividing by zero or blowing up a tiny value.
engine::Vec3 Normalised(engine::Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length <= 1e-5f) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}
}  // namespace

// A length of 0 or less gives an empty string. Characters are drawn independently and may repeat,
// so results are not unique: length 4 has 36^4 = 1,679,616 possibilities.
std::string RandomExtensions::GetRandomString(int32_t lenght) {
  std::string out;
  for (int32_t i = 0; i < lenght; ++i) out += kCharacters[engine::Random::Range(0, kCharacterCount)];
  return out;
}

const std::string& RandomExtensions::GetRandomFromList(const std::vector<std::string>& stringList) {
  return Pick(stringList, "GetRandomFromList");
}

const std::string& RandomExtensions::GetRandomFromArray(std::span<const std::string> stringArray) {
  return Pick(stringArray, "GetRandomFromArray");
}

engine::Vec3 RandomExtensions::GetRandomPositionWithinRectangle(float xMin, float xMax, float yMin, float yMax) {
  const float x = engine::Random::Range(xMin, xMax);
  const float y = engine::Random::Range(yMin, yMax);
  return {x, y, 0};
}

// Only x and y of the corners count; their z is ignored and the result has z = 0.
engine::Vec3 RandomExtensions::GetRandomPositionWithinRectangle(engine::Vec3 lowerLeft, engine::Vec3 upperRight) {
  return GetRandomPositionWithinRectangle(lowerLeft.x, upperRight.x, lowerLeft.y, upperRight.y);
}

// Each axis is drawn on its own between the two ends, so from (0, 0, 0) to (2, 4, 0) the result
// may be (1.5, 1, 0).
engine::Vec3 RandomExtensions::GetRandomPositionInLine(engine::Vec3 startPos, engine::Vec3 endPos) {
  const float x = engine::Random::Range(startPos.x, endPos.x);
  const float y = engine::Random::Range(startPos.y, endPos.y);
  const float z = engine::Random::Range(startPos.z, endPos.z);
  return {x, y, z};
}

// isRandomGender overrides isOnlyMale, and with both false the name comes from the female list.
// The surname is only an initial, as in "Adam K.".
std::string RandomExtensions::GetRandomName(bool isOnlyMale, bool isRandomGender, bool withSurname) {
  bool male = isOnlyMale;
  if (isRandomGender) male = engine::Random::Range(0, 2) == 1;
  // Copied rather than referenced, because the initial is appended and the shared list must stay
  // unchanged.
  std::string name = Pick(male ? MaleNames() : FemaleNames(), "GetRandomName");
  if (withSurname) {
    name += ' ';
    name += static_cast<char>('A' + engine::Random::Range(0, 26));
    name += '.';
  }
  return name;
}

const std::string& RandomExtensions::GetRandomCityName() { return Pick(CityNames(), "GetRandomCityName"); }

// With chance 30 and chanceMax 100 the draw is 0 to 99 and the 30 values below 30 succeed. A
// chance of 0 or less fails each time, and one of chanceMax or more succeeds each time. chanceMax
// should be at least 1.
bool RandomExtensions::TestChance(int32_t chance, int32_t chanceMax) {
  return engine::Random::Range(0, chanceMax) < chance;
}

engine::Color RandomExtensions::GetRandomColor() {
  const float r = engine::Random::Range(0.0f, 1.0f);
  const float g = engine::Random::Range(0.0f, 1.0f);
  const float b = engine::Random::Range(0.0f, 1.0f);
  return {r, g, b, 1};
}

// The point is drawn in a square and then scaled to length 1, so diagonal directions come up more
// often than those along the axes. A draw almost at the centre returns the zero vector, which
// callers must allow for.
engine::Vec3 RandomExtensions::GetRandomDir() {
  const float x = engine::Random::Range(-1.0f, 1.0f);
  const float y = engine::Random::Range(-1.0f, 1.0f);
  return Normalised({x, y, 0});
}

engine::Vec3 RandomExtensions::GetRandomDirXZ() {
  const float x = engine::Random::Range(-1.0f, 1.0f);
  const float z = engine::Random::Range(-1.0f, 1.0f);
  return Normalised({x, 0, z});
}

// Gives a value from 0 to total - 1, or 0 without drawing when the total is not positive. Weights
// 5, 3 and 2 make a total of 10, which running sums split into 0-4, 5-7 and 8-9.
int64_t RandomExtensions::WeightDraw(int64_t total) {
  if (total <= 0) return 0;
  // Weights are 32-bit, but their sum need not be: draw in 64 bits when it overflows an int.
  if (total <= std::numeric_limits<int>::max()) return engine::Random::Range(0, static_cast<int>(total));
  // This distribution includes both ends, unlike the integer Range, hence total - 1. Two weights
  // of 2,000,000,000 and 1,000,000,000 already get here, as their sum exceeds 2,147,483,647.
  return std::uniform_int_distribution<int64_t>(0, total - 1)(engine::Random::Generator());
}

// A name listed twice, such as "Alex" or "Chris", is twice as likely to be drawn. The list must
// not become empty, or Pick throws.
const std::vector<std::string>& RandomExtensions::MaleNames() {
  static const std::vector<std::string> names{
      "Gabe", "Cliff", "Tim", "Ron", "Jon", "John", "Mike", "Seth", "Alex", "Steve", "Chris", "Will", "Bill",
      "James", "Jim", "Ahmed", "Omar", "Peter", "Pierre", "George", "Lewis", "Lewie", "Adam", "William", "Ali",
      "Eddie", "Ed", "Dick", "Robert", "Bob", "Rob", "Neil", "Tyson", "Carl", "Chris", "Christopher", "Jensen",
      "Gordon", "Morgan", "Richard", "Wen", "Wei", "Luke", "Lucas", "Noah", "Ivan", "Yusuf", "Ezio", "Connor",
      "Milan", "Nathan", "Victor", "Harry", "Ben", "Charles", "Charlie", "Jack", "Leo", "Leonardo", "Dylan",
      "Steven", "Jeff", "Alex", "Mark", "Leon", "Oliver", "Danny", "Liam", "Joe", "Tom", "Thomas", "Bruce",
      "Clark", "Tyler", "Jared", "Brad", "Jason"};
  return names;
}

const std::vector<std::string>& RandomExtensions::FemaleNames() {
  static const std::vector<std::string> names{
      "Emma", "Olivia", "Sophia", "Ava", "Isabella", "Scarlett", "Zoey", "Addison", "Lily", "Lillian", "Natalie",
      "Hannah", "Aria", "Layla", "Brooklyn", "Alexa", "Mia", "Abigail", "Emily", "Charlotte", "Harper", "Madison",
      "Amelia", "Elizabeth", "Sofia", "Evelyn", "Avery", "Chloe", "Ella", "Grace", "Victoria", "Aubrey", "Aaliyah",
      "Claire", "Zoe", "Penelope", "Riley", "Leah", "Audrey", "Savannah", "Allison", "Samantha", "Nora", "Skylar",
      "Camila", "Anna", "Paisley", "Ariana", "Ellie", "Violet", "Stella", "Sadie", "Mila", "Gabriella", "Lucy",
      "Arianna", "Kennedy", "Sarah", "Madelyn", "Eleanor", "Kaylee", "Caroline", "Hazel", "Hailey", "Genesis",
      "Kylie", "Autumn", "Piper", "Maya", "Nevaeh", "Serenity", "Peyton", "Mackenzie", "Bella", "Eva", "Taylor",
      "Naomi", "Aubree", "Aurora", "Melanie", "Lydia", "Brianna", "Ruby", "Katherine", "Ashley", "Alexis",
      "Alice", "Cora", "Julia", "Madeline", "Faith", "Annabelle", "Alyssa", "Isabelle", "Vivian", "Gianna",
      "Quinn", "Clara", "Reagan", "Khloe", "Alexandra", "Hadley", "Eliana", "Sophie", "London", "Elena",
      "Kimberly", "Bailey", "Maria", "Luna", "Willow", "Jasmine", "Kinsley", "Valentina", "Kayla", "Delilah",
      "Andrea", "Natalia", "Lauren", "Morgan", "Rylee", "Sydney", "Adalynn", "Mary", "Ximena", "Jade", "Liliana",
      "Brielle", "Ivy", "Trinity", "Josephine", "Adalyn", "Jocelyn", "Emery", "Adeline", "Jordyn", "Ariel",
      "Everly", "Lilly", "Paige"};
  return names;
}

// GetRandomCityName returns references into this list, so it has to stay static. Adding or
// removing entries changes the index range and with it the city a given random state yields.
const std::vector<std::string>& RandomExtensions::CityNames() {
  static const std::vector<std::string> names{
      "Alabama", "New York", "Old York", "Bangkok", "Lisbon", "Vee", "Agen", "Agon", "Ardok", "Arbok", "Kobra",
      "House", "Noun", "Hayar", "Salma", "Chancellor", "Dascomb", "Payn", "Inglo", "Lorr", "Ringu", "Brot",
      "Mount Loom", "Kip", "Chicago", "Madrid", "London", "Gam", "Greenvile", "Franklin", "Clinton",
      "Springfield", "Salem", "Fairview", "Fairfax", "Washington", "Madison", "Georgetown", "Arlington", "Marion",
      "Oxford", "Harvard", "Valley", "Ashland", "Burlington", "Manchester", "Clayton", "Milton", "Auburn",
      "Dayton", "Lexington", "Milford", "Riverside", "Cleveland", "Dover", "Hudson", "Kingston", "Mount Vernon",
      "Newport", "Oakland", "Centerville", "Winchester", "Rotary", "Bailey", "Saint Mary", "Three Waters",
      "Veritas", "Chaos", "Center", "Millbury", "Stockland", "Deerstead Hills", "Plaintown", "Fairchester",
      "Milaire View", "Bradton", "Glenfield", "Kirkmore", "Fortdell", "Sharonford", "Inglewood", "Englecamp",
      "Harrisvania", "Bosstead", "Brookopolis", "Metropolis", "Colewood", "Willowbury", "Hearthdale",
      "Weelworth", "Donnelsfield", "Greenline", "Greenwich", "Clarkswich", "Bridgeworth", "Normont",
      "Lynchbrook", "Ashbridge", "Garfort", "Wolfpain", "Waterstead", "Glenburgh", "Fortcroft", "Kingsbank",
      "Adamstead", "Mistead", "Old Crossing", "Crossing", "New Agon", "New Agen", "Old Agon", "New Valley",
      "Old Valley", "New Kingsbank", "Old Kingsbank", "New Dover", "Old Dover", "New Burlington", "Shawshank",
      "Old Shawshank", "New Shawshank", "New Bradton", "Old Bradton", "New Metropolis", "Old Clayton",
      "New Clayton"};
  return names;
}

}  // namespace Qarv::Vantle::Utilities
