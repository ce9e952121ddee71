#pragma once
// What a world placement was computed from (a transform and its parents, each with its version),
// so that a value derived from it can be kept until one of them changes.

#include <cstdint>

#include "engine/core/transform.h"

namespace engine {

/// A transform chain as it was when taken: the transform and each parent, by instance id and
/// version.
class PlacementStamp {
 public:
  /// True when `t` and its parents are the ones taken last, none changed since.
  bool Matches(const Transform& t) const {
    int n = 0;
    for (const Transform* a = &t; a; a = a->Parent(), ++n)
      if (n >= length_ || chain_[n].id != a->InstanceId() || chain_[n].version != a->Version()) return false;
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
      chain_[length_++] = {a->InstanceId(), a->Version()};
    }
  }
 private:
  static constexpr int kKept = 6;
  // Instance ids, never reused: a transform made where a destroyed one was is another one.
  struct Placed {
    uint64_t id = 0;
    uint64_t version = 0;
  };
  Placed chain_[kKept];
  int length_ = -1;  // -1: nothing taken
};

/// A transform's world position and rotation, computed again only after it or a parent changed
/// (or when asked for another transform).
class KeptPlacement {
 public:
  /// World position of `t`.
  Vec3 Position(const Transform& t) {
    Refresh(t);
    return position_;
  }
  /// World rotation of `t`.
  Quat Rotation(const Transform& t) {
    Refresh(t);
    return rotation_;
  }

 private:
  void Refresh(const Transform& t) {
    if (stamp_.Matches(t)) return;
    position_ = t.Position();
    rotation_ = t.Rotation();
    stamp_.Take(t);
  }
  PlacementStamp stamp_;
  Vec3 position_;
  Quat rotation_;
};

}  // namespace engine
