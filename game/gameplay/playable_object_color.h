#pragma once
// The eight piece colours. Their member names double as the particle pool tags of the colour bursts.

#include <cstdint>
#include <string>

namespace Main::Scripts::Utilities {

enum class PlayableObjectColor : int32_t {
  Orange = 0,
  Blue = 1,
  DarkBlue = 2,
  Green = 3,
  Pink = 4,
  Purple = 5,
  Red = 6,
  Yellow = 7,
};

/// The member name ("Orange" … "Yellow"); "" for a value outside the enumeration.
std::string ColorName(PlayableObjectColor color);

}  // namespace Main::Scripts::Utilities
