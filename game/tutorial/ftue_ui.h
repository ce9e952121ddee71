#pragma once
// The first-time tutorial: keeps the persisted step and shows one authored child per step. While
// it runs, only the piece of the current step can be picked (see GateStep), and each cleared
// piece advances the step.
//
//   step 0: child 0 shown, piece 0 may be picked
//   step 1: child 1 shown, piece 1 may be picked
//   step 2 and above: tutorial done, nothing shown, any piece
//
// Steps 0 and 1 start over at 0 at every level start, so an unfinished tutorial is taught again
// from its first move in the next level scene.

#include <cstdint>

#include "engine/core/event.h"
#include "shell/singleton.h"

namespace QarvVantle::UI::Scripts {

class FtueUI : public Singleton<FtueUI> {
 public:
  /// Preferences key of the step.
  static constexpr const char* kKey = "Ftue";
  /// The first step at which every piece can be picked.
  static constexpr int32_t kDone = 2;

  /// The stored step; 0 when absent.
  static int32_t FTUE();
  /// Stores the step.
  static void SetFTUE(int32_t value);
  /// The step the touch input gates on: the stored step while a tutorial is in the loaded scenes,
  /// kDone otherwise (a level without a tutorial never holds a player back).
  static int32_t GateStep();

  /// Switches child `index` of this object on or off; an index without a child is logged and ignored.
  void OpenAndClosedUI(int index, bool state);
  /// A piece was cleared: step 0 → 1 (child 0 off, child 1 on); step 1 → 2 (child 1 off); else nothing.
  void AdvanceStep();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLevelStarted();
  engine::SubscriberKey levelStartKey_{};
};

}  // namespace QarvVantle::UI::Scripts
