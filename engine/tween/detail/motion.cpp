/*
 * Computes punch, shake and jump offsets, plus rotation helpers, as pure functions of progress.
 * Punch and shake split progress into `vibrato` equal swings: the whole part of t * swings picks
 * the swing and the fraction places the point within it. Shakes keep no state, since Mix derives
 * every random number from the seed and the index of the turning point.
 */
#include "engine/tween/detail/motion.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

uint32_t Mix(uint32_t seed, uint32_t a, uint32_t b) {
  uint32_t h = seed ^ (a * 0x9E3779B9u) ^ (b * 0x85EBCA6Bu);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

namespace {
// Uniform in [-1, 1).
float Signed(uint32_t seed, uint32_t a, uint32_t b) {
  // Dropping 8 bits leaves 24, which a float holds exactly: 0 gives -1, 8388608 gives 0, and the
  // largest value stays just below 1.
  return static_cast<float>(Mix(seed, a, b) >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

Vec3 Masked(Vec3 v, Vec3 strength) {
  return {strength.x != 0 ? v.x : 0.0f, strength.y != 0 ? v.y : 0.0f, strength.z != 0 ? v.z : 0.0f};
}

// Turning point k of a shake (0 and `swings` are the rest position).
Vec3 TurningPoint(int k, Vec3 strength, int swings, float randomness, bool fadeOut, uint32_t seed) {
  if (k <= 0 || k >= swings) return {};
  // Base direction: random within the axes that shake at all.
  Vec3 base = Masked({Signed(seed, 0, 1), Signed(seed, 0, 2), Signed(seed, 0, 3)}, strength);
  // A direction too short to normalise reliably is replaced by the diagonal of the shaking axes.
  if (base.SqrLength() < 1e-6f) base = Masked({1, 1, 1}, strength);
  base = base.Normalized();
  if (base.SqrLength() == 0) return {};
  // `base` does not depend on k, so odd and even points fall on opposite sides; k affects only the
  // turn applied next.
  Vec3 d = (k % 2 == 1) ? base : -base;
  // Turn it by up to `randomness` degrees about an axis across it.
  float angle = randomness * Signed(seed, static_cast<uint32_t>(k), 4);
  Vec3 r{Signed(seed, static_cast<uint32_t>(k), 5), Signed(seed, static_cast<uint32_t>(k), 6), Signed(seed, static_cast<uint32_t>(k), 7)};
  Vec3 axis = Cross(d, r);
  // The cross product vanishes when r is nearly parallel to d, so a coordinate axis well away from
  // d stands in.
  if (axis.SqrLength() < 1e-6f) axis = Cross(d, std::fabs(d.x) < 0.9f ? Vec3::Right() : Vec3::Up());
  if (angle != 0) d = Quat::AngleAxis(angle, axis) * d;
  // Back within the shaking axes: the length can only shrink, so the bound per axis holds.
  d = Masked(d, strength);
  // Rounding in the rotation can push a component slightly past 1, which would break the bound of
  // ±strength.
  d = {std::clamp(d.x, -1.0f, 1.0f), std::clamp(d.y, -1.0f, 1.0f), std::clamp(d.z, -1.0f, 1.0f)};
  float fade = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(swings) : 1.0f;
  return Scale(d, strength) * fade;
}
}  // namespace

float PunchWave(float t, int vibrato, float elasticity) {
  // The negated test also catches NaN, whose conversion to int below would be undefined.
  if (!(t > 0.0f && t < 1.0f)) return 0.0f;
  int swings = vibrato < 1 ? 1 : vibrato;
  float x = t * static_cast<float>(swings);
  int k = static_cast<int>(x);
  if (k >= swings) return 0.0f;
  float peak = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
  // With vibrato 4 and elasticity 0.5 the peaks are 1, -0.375, 0.5 and -0.125.
  if (k % 2 == 1) peak *= -elasticity;
  return peak * std::sin(kPi * (x - static_cast<float>(k)));
}

Vec3 ShakeOffset(float t, Vec3 strength, int vibrato, float randomness, bool fadeOut, uint32_t seed) {
  if (!(t > 0.0f && t < 1.0f)) return {};
  int swings = vibrato < 1 ? 1 : vibrato;
  float x = t * static_cast<float>(swings);
  int k = static_cast<int>(x);
  if (k >= swings) return {};
  float f = x - static_cast<float>(k);
  // Swing k ends at the point where swing k + 1 starts, so the path has no jumps.
  Vec3 p0 = TurningPoint(k, strength, swings, randomness, fadeOut, seed);
  Vec3 p1 = TurningPoint(k + 1, strength, swings, randomness, fadeOut, seed);
  return p0 * (1.0f - f) + p1 * f;
}

float JumpHeight(float t, int jumps, float power) {
  if (!(t > 0.0f && t < 1.0f)) return 0.0f;
  int n = jumps < 1 ? 1 : jumps;
  float x = t * static_cast<float>(n);
  float f = x - std::floor(x);
  // The parabola 4f(1 - f) peaks at 1 halfway: with 2 jumps and power 3, t = 0.25 gives height 3
  // and t = 0.5 is back at 0.
  return power * 4.0f * f * (1.0f - f);
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float dot = Dot(a, b);
  // q and -q are the same rotation; flipping one when the dot is negative selects the shorter arc.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // This branch also keeps acos away from a dot rounded above 1, and the weights below from
  // dividing by a sine near 0.
  if (dot > 0.9995f) {
    // Nearly the same rotation: a normalised straight blend is exact enough and stable.
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.Normalized();
  }
  float theta = std::acos(dot);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

// fmod keeps the sign and stays within one turn, so a single correction is enough: 270 becomes
// -90, -450 becomes -90, and 540 becomes 180.
float ShorterTurn(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  else if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace engine::detail
