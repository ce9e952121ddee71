#pragma once
// Stand-in for the level controller, until the gameplay module lands: the progress bar declares
// the level won through LevelSuccess, which does nothing here. Its own namespace keeps it apart
// from the real class. No compatibility promise.

#include "shell/singleton.h"

namespace shell::ui::pending {

class LevelController : public Singleton<LevelController> {
 public:
  /// The bar is full; the real controller ends the level with success.
  void LevelSuccess() {}
};

}  // namespace shell::ui::pending
