#pragma once
// A half-line in world space: what ray casts take and what cameras produce for a screen point.
// Depends on the maths types only, so that any module can make rays.

#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin{};
  /// Unit length once constructed from a non-zero direction; zero stays zero.
  Vec3 direction{0, 0, 1};

  constexpr Ray() = default;
  /// A ray from `origin_` along `direction_` (normalised here; a zero vector stays zero).
  Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

  /// The point `distance` metres along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
