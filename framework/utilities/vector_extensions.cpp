/*
 * Measures distances and angles of vectors and rotates them, without keeping any state. Angle
 * functions normalise first and go through Atan2Degrees; the integer variants then round with
 * RoundHalfEven. The rotation by a vector turns that vector into an angle and hands it to the
 * rotation by degrees.
 */
#include "framework/utilities/vector_extensions.h"

#include <cmath>

namespace Qarv::Vantle::Utilities {
namespace {
// The angle of (a, b) in degrees, atan2(b, a), in (−180, 180].
float Atan2Degrees(float b, float a) { return std::atan2(b, a) * engine::kRad2Deg; }
// Nearest integer, halves to the even neighbour (the default rounding mode).
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

float VectorExtensions::FlatDistance(engine::Vec3 origin, engine::Vec3 destination) {
  return engine::Vec3{destination.x - origin.x, 0, destination.z - origin.z}.Length();
}

float VectorExtensions::ManhattanDistance(engine::Vec3 startPos, engine::Vec3 endPos) {
  engine::Vec3 d = Abs(endPos - startPos);
  return d.x + d.y + d.z;
}

engine::Vec3 VectorExtensions::Abs(engine::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float VectorExtensions::GetAngleFromVectorFloat(engine::Vec3 dir) {
  engine::Vec3 n = dir.Normalized();  // zero for a (near) zero vector, whose angle is then 0
  float angle = Atan2Degrees(n.y, n.x);
  // atan2 yields negative angles below the x axis; (0, -1) gives -90, which becomes 270.
  return angle < 0 ? angle + 360 : angle;
}

int VectorExtensions::GetAngleFromVector(engine::Vec3 dir) { return RoundHalfEven(GetAngleFromVectorFloat(dir)); }

int VectorExtensions::GetAngleFromVector180(engine::Vec3 dir) {
  engine::Vec3 n = dir.Normalized();
  // Not wrapped, so (0, -1) stays -90.
  return RoundHalfEven(Atan2Degrees(n.y, n.x));
}

float VectorExtensions::GetAngleFromVectorFloatXZ(engine::Vec3 dir) {
  engine::Vec3 n = dir.Normalized();
  float angle = Atan2Degrees(n.z, n.x);
  return angle < 0 ? angle + 360 : angle;
}

engine::Vec3 VectorExtensions::ApplyRotationToVector(engine::Vec3 vec, float angle) {
  float c = std::cos(angle * engine::kDeg2Rad), s = std::sin(angle * engine::kDeg2Rad);
  return {vec.x * c - vec.y * s, vec.x * s + vec.y * c, vec.z};
}

engine::Vec3 VectorExtensions::ApplyRotationToVector(engine::Vec3 vec, engine::Vec3 vecRotation) {
  // Adds the angle of `vecRotation` to that of `vec`: with (0, 1, 0), a vector along x ends up
  // along y.
  return ApplyRotationToVector(vec, GetAngleFromVectorFloat(vecRotation));
}

engine::Vec3 VectorExtensions::ApplyRotationToVectorXZ(engine::Vec3 vec, float angle) {
  float c = std::cos(angle * engine::kDeg2Rad), s = std::sin(angle * engine::kDeg2Rad);
  // Runs opposite to GetAngleFromVectorFloatXZ: turning (1, 0, 0) by 90 gives (0, 0, -1), whose
  // angle there is 270.
  return {vec.x * c + vec.z * s, vec.y, -vec.x * s + vec.z * c};
}

}  // namespace Qarv::Vantle::Utilities
