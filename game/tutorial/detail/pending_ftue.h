#pragma once
// Stand-in for the tutorial until its module lands: the tutorial counts as finished (step 2), so
// every piece can be picked and clearing a piece advances nothing. Its own namespace keeps it
// apart from the real class. No compatibility promise.

#include <cstdint>

namespace game::tutorial::pending {

class FtueUI {
 public:
  /// The one stand-in of the process (it holds no state).
  static FtueUI* Instance() {
    static FtueUI finished;
    return &finished;
  }
  /// The tutorial step: 2 means finished.
  int32_t FTUE() const { return 2; }
  void SetFTUE(int32_t) {}
  /// Shows or hides the hand of a step; nothing to show here.
  void SetStepShown(int32_t, bool) {}
};

}  // namespace game::tutorial::pending
