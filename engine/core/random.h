#pragma once
// The global random generator of the running engine (seedable for deterministic runs).

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  /// Re-seeds the generator.
  static void InitState(uint64_t seed);
  /// Float in [min, max] (inclusive).
  static float Range(float min, float max);
  /// Integer in [min, max) (max exclusive); returns min when max <= min.
  static int Range(int min, int max);
  /// Float in [0, 1].
  static float Value();
  static Vec3 InsideUnitSphere();
  static Vec3 OnUnitSphere();
  static Vec2 InsideUnitCircle();
  /// The underlying generator, for std distributions.
  static std::mt19937_64& Generator();
};

}  // namespace engine
