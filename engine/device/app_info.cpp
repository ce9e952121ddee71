/*
 * Supplies the game's identity as an AppInfo holding its default values.
 */
#include "engine/device/app_info.h"

namespace engine::device {

AppInfo DefaultAppInfo() { return AppInfo{}; }

}  // namespace engine::device
