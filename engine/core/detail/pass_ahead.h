#pragma once
// Passes over many objects that lie about the heap ask for the memory of those a few places
// ahead while they work on the current one, so that the cache misses overlap. Short passes, whose
// objects stay in the cache from frame to frame, do not: there it only costs. No compatibility
// promise; include only from engine code.

#include <cstddef>

namespace engine::detail {

/// How many places ahead a pass asks for an object.
inline constexpr size_t kPassAhead = 4;

/// The index up to which a pass over `n` objects, asking `reach` places ahead, asks at all
/// (0 for a short pass): `for (i...) { if (i < end) prefetch(i + reach); ... }`.
constexpr size_t PassAheadEnd(size_t n, size_t reach = kPassAhead) {
  constexpr size_t kLongPass = 128;
  return n > kLongPass ? n - reach : 0;
}

}  // namespace engine::detail
