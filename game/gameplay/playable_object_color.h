#pragma once
// The eight piece colours, shared by the pieces and the board files. Their member names double as
// the particle pool tags of the colour bursts and name the colour materials.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

inline constexpr int kColorCount = 8;

namespace detail {
inline constexpr std::array<std::string_view, kColorCount> kColorNames = {"Orange", "Blue", "DarkBlue", "Green",
                                                                          "Pink",   "Purple", "Red",    "Yellow"};
}  // namespace detail

/// The member name ("Orange" … "Yellow"); "" for a value outside the enumeration.
constexpr std::string_view ColorName(PlayableObjectColor color) {
  const auto i = static_cast<int32_t>(color);
  return i >= 0 && i < kColorCount ? detail::kColorNames[static_cast<size_t>(i)] : std::string_view();
}

/// The colour of an exact member name; nullopt for any other text.
constexpr std::optional<PlayableObjectColor> ParseColor(std::string_view name) {
  for (int i = 0; i < kColorCount; ++i)
    if (detail::kColorNames[static_cast<size_t>(i)] == name) return static_cast<PlayableObjectColor>(i);
  return std::nullopt;
}

}  // namespace Main::Scripts::Utilities
