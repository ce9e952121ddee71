/*
 * Turns a colour's number into its name through a table whose order must follow the enumerators: 2
 * gives "DarkBlue".
 */
#include "game/gameplay/playable_object_color.h"

namespace Main::Scripts::Utilities {

std::string ColorName(PlayableObjectColor color) {
  static constexpr const char* kNames[] = {"Orange", "Blue", "DarkBlue", "Green", "Pink", "Purple", "Red", "Yellow"};
  const auto i = static_cast<int32_t>(color);
  return i >= 0 && i < 8 ? kNames[i] : "";
}

}  // namespace Main::Scripts::Utilities
