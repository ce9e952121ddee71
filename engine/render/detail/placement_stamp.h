#pragma once
// Internal: what a world placement was computed from (a transform and its parents, each with its
// version), so that a value derived from it can be kept until one of them changes. No
// compatibility promise.

#include <cstdint>

#include "engine/core/transform.h"

namespace engine::render::detail {

class PlacementStamp {
 public:
  /// True when `t` and its parents are the ones taken last, none changed since.
  bool Matches(const Transform& t) const {
    int n = 0;
    for (const Transform* a = &t; a; a = a->Parent(), ++n)
      if (n >= length_ || chain_[n].transform != a || chain_[n].version != a->Version()) return false;
    return n == length_;
  }
  /// Takes `t` and its parents as they are now (a chain too deep to keep never matches).
  void Take(const Transform& t) {
    length_ = 0;
    for (const Transform* a = &t; a; a = a->Parent()) {
      if (length_ == kKept) {
        length_ = -1;
        return;
      }
      chain_[length_++] = {a, a->Version()};
    }
  }
  /// Matches nothing until the next Take.
  void Clear() { length_ = -1; }

 private:
  static constexpr int kKept = 6;
  struct Placed {
    const Transform* transform = nullptr;
    uint64_t version = 0;
  };
  Placed chain_[kKept];
  int length_ = -1;  // -1: nothing taken
};

}  // namespace engine::render::detail
