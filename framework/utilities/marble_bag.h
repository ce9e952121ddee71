#pragma once
// A bag emptied by random draws: each draw takes one marble out of the caller's own list.

#include <algorithm>
#include <vector>

#include "engine/core/random.h"

namespace Qarv::Vantle::Utilities {

template <class T>
class MarbleBag {
 public:
  /// Keeps a reference to `marbles` (not a copy): draws remove from the caller's list, which
  /// must outlive the bag.
  explicit MarbleBag(std::vector<T>& marbles) : marbles(marbles) {}

  /// A value at a uniform index, taken out of the list (its first equal element); T{} once the
  /// list is empty.
  T PickRandom() {
    if (marbles.empty()) return T{};
    T value = marbles[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(marbles.size())))];
    marbles.erase(std::find(marbles.begin(), marbles.end(), value));
    return value;
  }

  std::vector<T>& marbles;
};

}  // namespace Qarv::Vantle::Utilities
