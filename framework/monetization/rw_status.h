#pragma once
// Availability of a rewarded video.

#include <cstdint>

namespace QarvVantle::Monetization {

enum class RWStatus : int32_t { Unavailable = 0, Available = 1, Watching = 2 };

/// "Unavailable", "Available", "Watching".
const char* ToString(RWStatus status);

}  // namespace QarvVantle::Monetization
