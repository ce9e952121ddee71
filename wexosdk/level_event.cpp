/*
 * Turns an event into its name; a value cast from outside the enum, such as 7, matches no case and
 * gives "7".
 */
#include "wexosdk/level_event.h"

namespace WexoSDK {

std::string ToString(LevelEvent event) {
  switch (event) {
    case LevelEvent::None: return "None";
    case LevelEvent::Start: return "Start";
    case LevelEvent::Fail: return "Fail";
    case LevelEvent::Complete: return "Complete";
    case LevelEvent::Pause: return "Pause";
  }
  return std::to_string(static_cast<int32_t>(event));
}

}  // namespace WexoSDK
