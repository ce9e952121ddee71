#pragma once
// The level progression events the game reports.

#include <cstdint>
#include <string>

namespace WexoSDK {

enum class LevelEvent : int32_t { None = 0, Start = 1, Fail = 2, Complete = 3, Pause = 4 };

/// "None", "Start", "Fail", "Complete", "Pause"; the decimal number for a value outside the list.
std::string ToString(LevelEvent event);

}  // namespace WexoSDK
