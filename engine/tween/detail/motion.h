#pragma once
// Internal: the shapes of punches, shakes and jumps, and small rotation helpers.

#include <cstdint>

#include "engine/core/math.h"

namespace engine::detail {

/// Spring of a punch at eased progress `t`: `vibrato` half-swings whose peaks shrink linearly to
/// nothing; the first goes out to 1, every second one back to −elasticity × its size. Exactly 0
/// at and outside the ends, never beyond ±1.
float PunchWave(float t, int vibrato, float elasticity);

/// Offset of a shake at eased progress `t`: `vibrato` straight swings between turning points.
/// The first turning point lies along a random direction (within the axes whose strength is not
/// 0), each further one on the opposite side turned up to `randomness` degrees off it; all are
/// scaled per axis by `strength` (fading to nothing with `fadeOut`). 0 at and outside the ends,
/// within ±strength on every axis. The same `seed` gives the same shake.
Vec3 ShakeOffset(float t, Vec3 strength, int vibrato, float randomness, bool fadeOut, uint32_t seed);

/// Height of `jumps` equal hops of `power` at linear progress `t` (0 at the ends and between hops).
float JumpHeight(float t, int jumps, float power);

/// Spherical interpolation along the shorter arc, not clamped (eases may overshoot).
Quat SlerpUnclamped(Quat a, Quat b, float t);

/// `degrees` wrapped into [−180, 180]: the shorter way of a turn.
float ShorterTurn(float degrees);

/// A well-mixed 32-bit value from a seed and two small numbers.
uint32_t Mix(uint32_t seed, uint32_t a, uint32_t b);

}  // namespace engine::detail
