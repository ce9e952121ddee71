/*
 * Implements rotations and matrices on the engine's plain structs, converting to GLM and back for
 * products, inverses and interpolation. Angles enter and leave in degrees. Euler and EulerAngles
 * depend on the same y * x * z order, so a change to one must be matched in the other.
 */
#include "engine/core/math.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {
// This GLM constructor takes w first, while Quat lists it last.
glm::quat ToGlm(Quat q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quat FromGlm(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
// Reads 16 consecutive floats, column by column, so Mat4 must keep its [column][row] layout.
glm::mat4 ToGlm(const Mat4& m) { return glm::make_mat4(&m.m[0][0]); }
Mat4 FromGlm(const glm::mat4& g) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) r.m[c][k] = g[c][k];
  return r;
}
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Keeps the result below 360: -0.00001 rounds to 360 in the addition above and becomes 0 here.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}
}  // namespace

Quat Quat::Euler(Vec3 d) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  // The axes are unit already, and one sincos serves each half angle: tweens turn objects
  // through here every frame.
  float sx, cx, sy, cy, sz, cz;
  ::sincosf(d.x * kDeg2Rad * 0.5f, &sx, &cx);
  ::sincosf(d.y * kDeg2Rad * 0.5f, &sy, &cy);
  ::sincosf(d.z * kDeg2Rad * 0.5f, &sz, &cz);
  const Quat qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
  return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Cross(up, f).Normalized();
  if (r.SqrLength() < 1e-12f) {
    // forward parallel to up: pick any perpendicular right vector.
    r = Cross(Vec3::Forward(), f).Normalized();
    // Reached when forward is parallel to both up and the forward axis.
    if (r.SqrLength() < 1e-12f) r = Vec3::Right();
  }
  // Up is only a hint: the real up is rebuilt perpendicular to forward, and the three vectors
  // become the matrix columns.
  Vec3 u = Cross(f, r);
  glm::mat3 m(glm::vec3(r.x, r.y, r.z), glm::vec3(u.x, u.y, u.z), glm::vec3(f.x, f.y, f.z));
  return FromGlm(glm::normalize(glm::quat_cast(m)));
}

Vec3 Quat::EulerAngles() const {
  // Inverse of q = qy * qx * qz. Rotation matrix R = Ry Rx Rz; element R[1][2] (row 1, col 2) = -sin(x).
  Quat q = Normalized();
  glm::mat3 m = glm::mat3_cast(ToGlm(q));  // m[col][row]
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin returns NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // The limit is about 89.74 degrees of pitch. Beyond it the terms used for y and z shrink toward
  // zero and their ratios turn to noise.
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    // Only the combined turn is recoverable here: Euler (90, 30, 10) reads back as (90, 20, 0),
    // the same rotation.
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Quat operator*(Quat a, Quat b) { return FromGlm(ToGlm(a) * ToGlm(b)); }
Vec3 operator*(Quat q, Vec3 v) {
  glm::vec3 r = ToGlm(q) * glm::vec3(v.x, v.y, v.z);
  return {r.x, r.y, r.z};
}
float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps acos in its domain.
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // Rotations less than about 0.16 degrees apart count as equal.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}
Quat Slerp(Quat a, Quat b, float t) { return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), Clamp01(t))); }

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  glm::mat4 m = glm::mat4_cast(ToGlm(r));
  // Scaling the columns applies scale before rotation; translation comes last.
  m[0] *= s.x; m[1] *= s.y; m[2] *= s.z;
  m[3] = glm::vec4(t.x, t.y, t.z, 1.0f);
  return FromGlm(m);
}
Mat4 Mat4::Inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }
Vec4 Mat4::Multiply(Vec4 v) const {
  glm::vec4 r = ToGlm(*this) * glm::vec4(v.x, v.y, v.z, v.w);
  return {r.x, r.y, r.z, r.w};
}
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = Multiply({p.x, p.y, p.z, 1.0f});
  // Divides by w for projective matrices; a w near zero is replaced by 1 to avoid infinities.
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  // With w = 0 the translation column has no effect.
  Vec4 r = Multiply({v.x, v.y, v.z, 0.0f});
  return {r.x, r.y, r.z};
}
Mat4 operator*(const Mat4& a, const Mat4& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

}  // namespace engine
