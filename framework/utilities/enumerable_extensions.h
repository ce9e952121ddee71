#pragma once
// Picking from and shuffling collections, splitting and parsing texts. Every random call makes
// its own local generator seeded with a uniform integer in [0, 1000) from the engine's global
// one, so one call can give at most 1000 different outcomes.

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Qarv::Vantle::Utilities {

class EnumerableExtensions {
 public:
  EnumerableExtensions() = delete;

  /// A fresh local generator, seeded from the global one (one draw of it).
  static std::mt19937 LocalGenerator();

  /// A uniform element; an empty list throws std::out_of_range("Cannot select a random item from
  /// an empty list").
  template <class T>
  static const T& RandomItem(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
    std::mt19937 rng = LocalGenerator();
    return list[Index(rng, list.size())];
  }
  /// The same for an array; message "... from an empty array".
  template <class T>
  static const T& RandomItem(std::span<const T> array) {
    if (array.empty()) throw std::out_of_range("Cannot select a random item from an empty array");
    std::mt19937 rng = LocalGenerator();
    return array[Index(rng, array.size())];
  }

  /// Shuffles in place (Fisher–Yates, Durstenfeld's order: k in [0, n), n − 1, swap).
  template <class T>
  static void Shuffle(std::vector<T>& list) { Shuffle(std::span<T>(list)); }
  template <class T>
  static void Shuffle(std::span<T> array) {
    std::mt19937 rng = LocalGenerator();
    size_t n = array.size();
    while (n > 1) {
      const size_t k = Index(rng, n);
      --n;
      std::swap(array[k], array[n]);
    }
  }

  /// The pieces of `save` between occurrences of `separator`, empty pieces kept; an empty
  /// separator gives the whole text as one piece.
  static std::vector<std::string> SplitString(const std::string& save, const std::string& separator);
  /// The text as a float (surrounding white space allowed), or `_default` when it is not one.
  static float Parse_Float(const std::string& txt, float _default = -1);
  /// The text as a 32-bit integer (surrounding white space allowed), or `_default`.
  static int32_t Parse_Int(const std::string& txt, int32_t _default = -1);

 private:
  static size_t Index(std::mt19937& rng, size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(rng);
  }
};

}  // namespace Qarv::Vantle::Utilities
