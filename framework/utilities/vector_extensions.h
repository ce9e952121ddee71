#pragma once
// Pure helpers on 3D vectors: flattening, per-axis offsets, planar distances and angles, and
// rotations about the z and y axes. Angles in degrees; rounding to the nearest integer sends
// exact halves to the even neighbour.

#include "engine/core/math.h"

namespace Qarv::Vantle::Utilities {

class VectorExtensions {
 public:
  VectorExtensions() = delete;

  /// (x, 0, z).
  static engine::Vec3 Flattened(engine::Vec3 vector) { return {vector.x, 0, vector.z}; }
  /// The vector with `x` added to its x.
  static engine::Vec3 AddX(engine::Vec3 vector, float x) { return {vector.x + x, vector.y, vector.z}; }
  static engine::Vec3 AddY(engine::Vec3 vector, float y) { return {vector.x, vector.y + y, vector.z}; }
  static engine::Vec3 AddZ(engine::Vec3 vector, float z) { return {vector.x, vector.y, vector.z + z}; }
  /// Distance in the x–z plane only (metres).
  static float FlatDistance(engine::Vec3 origin, engine::Vec3 destination);
  /// abs(dx) + abs(dy) + abs(dz).
  static float ManhattanDistance(engine::Vec3 startPos, engine::Vec3 endPos);
  /// Component-wise absolute value.
  static engine::Vec3 Abs(engine::Vec3 vector);

  /// Angle of (x, y), atan2(y, x) in [0, 360); 0 for a vector of length 1e-5 or less.
  static float GetAngleFromVectorFloat(engine::Vec3 dir);
  /// GetAngleFromVectorFloat rounded (so a value just below 360 gives 360).
  static int GetAngleFromVector(engine::Vec3 dir);
  /// atan2(y, x) in (−180, 180], rounded.
  static int GetAngleFromVector180(engine::Vec3 dir);
  /// Angle of (x, z), atan2(z, x) in [0, 360).
  static float GetAngleFromVectorFloatXZ(engine::Vec3 dir);

  /// `vec` turned about the z axis by `angle`: (1, 0, 0) → (cos a, sin a, 0).
  static engine::Vec3 ApplyRotationToVector(engine::Vec3 vec, float angle);
  /// `vec` turned about z by the angle of `vecRotation` (GetAngleFromVectorFloat).
  static engine::Vec3 ApplyRotationToVector(engine::Vec3 vec, engine::Vec3 vecRotation);
  /// `vec` turned about the y axis by `angle`: (1, 0, 0) → (cos a, 0, −sin a), (0, 0, 1) → (sin a, 0, cos a).
  static engine::Vec3 ApplyRotationToVectorXZ(engine::Vec3 vec, float angle);
};

}  // namespace Qarv::Vantle::Utilities
