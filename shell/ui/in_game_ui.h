#pragma once
// The in-game panel: the level label, the progress bar, the success and fail overlays, and the
// level start one frame after the scene's first frame.
//
// The panel's object holds these children (found by name when the UI manager initialises it):
//   "LevelBar"             — its first text label shows "LEVEL <n>"
//   "FullscreenTapToStart" — a pointer-event trigger; a press starts the level (hidden at once)
//   "FullscreenSuccess"    — the success overlay; its first button continues to the next level
//   "FullscreenFail"       — the fail overlay; its first button retries the level
// and, anywhere below it, the progress bar (FillBar).

#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/routine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "shell/ui/fill_bar.h"
#include "shell/ui/ui_panel.h"

namespace Qarv::Vantle::UI::InGame {

class InGameUI : public UIPanel {
 public:
  engine::Ref<engine::Transform> InGameUIPanel;
  engine::Ref<engine::EventTrigger> tapToStartEventTrigger;
  engine::Ref<engine::Button> tapToRetryBtn;
  engine::Ref<engine::Button> tapToContinueBtn;
  engine::Ref<engine::GameObject> successPanel;
  engine::Ref<engine::GameObject> failPanel;
  engine::Ref<engine::Text> levelText;
  engine::Ref<::Qarv::Vantle::UI::InGame::FillBar> fillBar;
  /// The level has been started.
  bool isStarted = false;
  /// A continue or retry has asked for a scene load.
  bool isTyringLoadScene = false;
  /// Raised when the level starts, before LevelManager::StartLevel.
  engine::Event<> OnLevelStart;

  /// The panel's progress bar, or nullptr.
  ::Qarv::Vantle::UI::InGame::FillBar* FillBar() const { return fillBar.Get(); }

  /// Base initialisation, then finds the children above, shows "LEVEL " and the current level,
  /// wires the buttons and the tap-to-start press, and hides both overlays and the tap-to-start
  /// trigger. A missing child or component throws engine::MissingObjectError naming every
  /// missing one; nothing is wired then.
  void Initialize() override;

  /// Starts the level once: raises OnLevelStart, hides the tap-to-start trigger, then
  /// LevelManager::StartLevel. Later calls do nothing.
  void TapToStart();
  /// Loads the next level once: kills every tween (without completing it), then
  /// GameManager::LoadCurrentLevelScene. Later calls (and calls after a retry) do nothing.
  void TapToContinue();
  /// Reloads the level once (the level number is unchanged after a fail); see TapToContinue.
  void TapToRetry();
  /// Shows the success overlay.
  void OpenSuccessPanel();
  /// Shows the fail overlay.
  void OpenFailPanel();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartOneFrameLater();
  void LoadLevelOnce(bool killTweens);
};

}  // namespace Qarv::Vantle::UI::InGame
