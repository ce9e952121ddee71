/*
 * Turns the scene list and the stored reached level into a grid of button copies. Start does this
 * in one pass: it picks a stage for each level id, copies the template, has Place position the
 * copy, and hands it the id, this controller and the stage. A click returns through
 * OnLevelUIClicked, which stores the chosen level and then asks the game manager to load it.
 */
#include "shell/ui/level_ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "shell/game_manager.h"
#include "shell/game_settings.h"
#include "shell/player_pref_keys.h"

namespace Qarv::Vantle::UI::LevelScene {

void LevelUIController::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("template", template_);
  a("UnlockAll", UnlockAll);
  a("columns", columns);
  a("spacing", spacing);
}

void LevelUIController::Place(LevelUI& copy, int32_t index) const {
  engine::RectTransform* from = template_->gameObject().rectTransform();
  engine::RectTransform* to = copy.gameObject().rectTransform();
  if (!from || !to) return;
  // A zero or negative authored `columns` becomes one button per row, which also keeps the
  // division and remainder below from dividing by zero.
  const int32_t perRow = columns > 0 ? columns : 1;
  const engine::Vec2 cell = from->SizeDelta() + spacing;
  // Rows grow downwards, hence the negative y. With 3 columns and a 100 × 100 template spaced by
  // 40, index 4 is column 1, row 1: offset (140, -140).
  const engine::Vec2 offset{cell.x * static_cast<float>(index % perRow), -cell.y * static_cast<float>(index / perRow)};
  to->SetAnchoredPosition(from->AnchoredPosition() + offset);
  // A fresh copy carries the template's laid-out local position, which the layout would take as
  // a move made through the transform and undo the new anchored position with: move both.
  to->SetLocalPosition(from->LocalPosition() + engine::Vec3(offset));
}

void LevelUIController::Start() {
  if (!template_) {
    engine::Log::Error("LevelUIController: no level button template; no levels are listed");
    return;
  }
  content = template_->transform().Parent();
  SceneLoadSettingsSO* settings = GameSettings::SelectedSceneLoadSettings();
  if (!settings) {
    engine::Log::Error("LevelUIController: no scene list in the game settings; no levels are listed");
    return;
  }
  const int32_t reached = PlayerPrefKeys::ReachedLevel();
  const int32_t count = 2 * static_cast<int32_t>(settings->gameSceneList.size());
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = i + 1;
    // With level 3 reached, ids 1 and 2 are Success, 3 is CurrentLevel and 4 onwards Locked.
    // UnlockAll is tested first, so it turns the reached level into Success too.
    LevelUIStage stage = (UnlockAll || id < reached) ? LevelUIStage::Success
                         : id == reached            ? LevelUIStage::CurrentLevel
                                                    : LevelUIStage::Locked;
    LevelUI* copy = engine::Instantiate(*template_, content.Get());
    if (!copy) {
      engine::Log::Error("LevelUIController: the level button template cannot be copied");
      return;
    }
    Place(*copy, i);
    copy->gameObject().SetActive(true);
    copy->Setup(id, this, stage);
  }
}

void LevelUIController::OnLevelUIClicked(int32_t buttonId) {
  if (isLoadingScene) return;
  auto* manager = SceneManagement::GameManager::Instance();
  if (!manager) {
    engine::Log::Error("LevelUIController: no GameManager to load level " + std::to_string(buttonId));
    return;
  }
  // The load call below takes no level id, so the choice has to be stored before it.
  PlayerPrefKeys::SetCurrentLevel(buttonId);
  manager->LoadCurrentLevelScene(false);
  isLoadingScene = true;
}

}  // namespace Qarv::Vantle::UI::LevelScene
