#pragma once
// Random choices drawn from the engine's one global generator: texts, names, positions, colours,
// directions, chances and weighted picks. Seeding the engine makes every result reproducible.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace Qarv::Vantle::Utilities {

class RandomExtensions {
 public:
  RandomExtensions() = delete;

  /// `lenght` characters, each uniform over A–Z and 1–9, 0; empty for 0 or less.
  static std::string GetRandomString(int32_t lenght);
  /// The element at a uniform index; an empty list throws std::out_of_range.
  static const std::string& GetRandomFromList(const std::vector<std::string>& stringList);
  /// The same for an array.
  static const std::string& GetRandomFromArray(std::span<const std::string> stringArray);
  /// (uniform in [xMin, xMax], uniform in [yMin, yMax], 0).
  static engine::Vec3 GetRandomPositionWithinRectangle(float xMin, float xMax, float yMin, float yMax);
  /// A uniform point of the rectangle the two corners span, z always 0.
  static engine::Vec3 GetRandomPositionWithinRectangle(engine::Vec3 lowerLeft, engine::Vec3 upperRight);
  /// Each coordinate uniform between the two points': a point of their box, not of the segment.
  static engine::Vec3 GetRandomPositionInLine(engine::Vec3 startPos, engine::Vec3 endPos);
  /// A first name (random table unless `isRandomGender` is false, then the men's table exactly
  /// when `isOnlyMale`), with " X." appended when `withSurname`.
  static std::string GetRandomName(bool isOnlyMale, bool isRandomGender = true, bool withSurname = false);
  /// A uniform pick from the town table.
  static const std::string& GetRandomCityName();
  /// True when a uniform integer in [0, chanceMax) is below `chance`.
  static bool TestChance(int32_t chance, int32_t chanceMax = 100);
  /// Red, green and blue each uniform in [0, 1]; alpha 1.
  static engine::Color GetRandomColor();
  /// A unit direction in the x–y plane; (0, 0, 0) when the drawn vector is too short to normalise.
  static engine::Vec3 GetRandomDir();
  /// The same in the x–z plane.
  static engine::Vec3 GetRandomDirXZ();

  /// The first item whose running weight sum exceeds a uniform integer in [0, total); the first
  /// item when none does (all weights 0). An empty item list, or fewer weights than items, throws
  /// std::out_of_range.
  template <class T>
  static const T& GetWeightedRandomItem(const std::vector<T>& items, const std::vector<int32_t>& weights) {
    if (items.empty()) throw std::out_of_range("GetWeightedRandomItem: no items");
    if (weights.size() < items.size()) throw std::out_of_range("GetWeightedRandomItem: fewer weights than items");
    std::vector<int64_t> sums(items.size());
    int64_t total = 0;
    for (size_t i = 0; i < items.size(); ++i) sums[i] = total += weights[i];
    const int64_t r = WeightDraw(total);
    for (size_t i = 0; i < items.size(); ++i)
      if (sums[i] > r) return items[i];
    return items[0];
  }

  /// The name tables, in their fixed order (order matters for reproducing draws).
  static const std::vector<std::string>& MaleNames();
  static const std::vector<std::string>& FemaleNames();
  static const std::vector<std::string>& CityNames();

 private:
  // A uniform integer in [0, total) from the global generator; 0 when total is not positive.
  static int64_t WeightDraw(int64_t total);
};

}  // namespace Qarv::Vantle::Utilities
