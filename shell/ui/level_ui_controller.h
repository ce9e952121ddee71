#pragma once
// The level-select screen: on its first frame it lists two rounds of the game's level scenes as
// buttons (done, current, locked from the player's reached level) and loads the level clicked.

#include <cstdint>

#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "shell/ui/level_ui.h"

namespace Qarv::Vantle::UI::LevelScene {

/// Authored as {"type": "LevelUIController", "template": {"ref": 12}, "UnlockAll": false,
/// "columns": 3, "spacing": [40, 40]}; the template is a switched-off level button under the
/// object that holds the buttons. The engine's UI has no layout groups, so the screen places the
/// buttons itself: rows of `columns` from the template's place, `spacing` apart.
class LevelUIController : public engine::Component {
 public:
  engine::Ref<LevelUI> template_;
  /// Every listed level counts as done.
  bool UnlockAll = false;
  /// Where the buttons go: the template's parent.
  engine::Ref<engine::Transform> content;
  bool isLoadingScene = false;
  /// Buttons per row, and the gap between buttons (reference pixels).
  int32_t columns = 3;
  engine::Vec2 spacing{40, 40};

  /// Loads level `buttonId` (it becomes CurrentLevel) once; later clicks do nothing. Without a
  /// GameManager logs an error and changes nothing.
  void OnLevelUIClicked(int32_t buttonId);

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Builds the buttons: 2 × the number of game scenes, levels 1, 2, …
  void Start() override;

 private:
  void Place(LevelUI& copy, int32_t index) const;
};

}  // namespace Qarv::Vantle::UI::LevelScene
