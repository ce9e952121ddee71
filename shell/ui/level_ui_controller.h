#pragma once
// The level-select screen: on its first frame it lists two rounds of the game's level scenes as
// buttons (done, current, locked from the player's reached level) and loads the level clicked.

#include <cstdint>

#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "shell/ui/level_ui.h"

namespace Qarv::Vantle::UI::LevelScene {

/// Authored as {"type": "LevelUIController", "template": {"ref": 12}, "UnlockAll": false}; the
/// template is a switched-off level button whose parent lays the buttons out.
class LevelUIController : public engine::Component {
 public:
  engine::Ref<LevelUI> template_;
  /// Every listed level counts as done.
  bool UnlockAll = false;
  /// Where the buttons go: the template's parent.
  engine::Ref<engine::Transform> content;
  bool isLoadingScene = false;

  /// Loads level `buttonId` (it becomes CurrentLevel) once; later clicks do nothing. Without a
  /// GameManager logs an error and changes nothing.
  void OnLevelUIClicked(int32_t buttonId);

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Builds the buttons: 2 × the number of game scenes, levels 1, 2, …
  void Start() override;
};

}  // namespace Qarv::Vantle::UI::LevelScene
