#pragma once
// The iOS side of the device bridge. It has no operations: on iOS the controller is reached
// through the same calls as on Android, and desktop builds never use it.

class WexoIOSPlugin {
 public:
  WexoIOSPlugin() = delete;
};
