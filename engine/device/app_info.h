#pragma once
// What the game reports about itself.

#include <string>

namespace engine::device {

struct AppInfo {
  std::string applicationId = "com.boltdrift.game";  ///< the application (bundle) identifier
  std::string version = "0.1.0";                     ///< the application version text
  std::string engineVersion = "BoltEngine 0.1";      ///< the engine's version text
};

/// The identity of this build of the game.
AppInfo DefaultAppInfo();

}  // namespace engine::device
