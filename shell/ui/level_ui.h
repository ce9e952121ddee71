#pragma once
// One button of the level-select screen: the level number, its status panel (done, current or
// locked) and a click that asks the screen to load that level.
//
// The button's object holds a text label and a button somewhere below it, and a child
// "StatusHolder" with the children "SuccessPanel", "CurrentLevelPanel" and "LockedPanel".

#include <cstdint>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Qarv::Vantle::UI::LevelScene {

class LevelUIController;

enum class LevelUIStage : int32_t { Success = 0, CurrentLevel = 1, Locked = 2 };

class LevelUI : public engine::Component {
 public:
  int32_t levelID = 0;
  engine::Ref<LevelUIController> controller;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> successPanel;
  engine::Ref<engine::GameObject> currentLevelPanel;
  engine::Ref<engine::GameObject> lockedPanel;
  engine::Ref<engine::Button> button;

  /// Shows level `levelID` in `stage`: the number, the stage's status panel (the other two
  /// hidden) and a button that is clickable unless locked. A stage outside the enumeration
  /// throws std::out_of_range naming "stage".
  void Setup(int32_t levelID, LevelUIController* controller, LevelUIStage stage);

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Finds the references (missing ones are logged) and wires the click.
  void Awake() override;
  void OnDestroy() override;

 private:
  void Clicked();
};

}  // namespace Qarv::Vantle::UI::LevelScene
