/*
 * Drives one level button from lookup to click. Awake finds the label, button and status panels,
 * and Setup then gives them a level, a stage and the controller that receives the clicks. Clicked
 * passes levelID on to that controller. Setup skips any reference Awake could not find, so an
 * incomplete button still shows what it has.
 */
#include "shell/ui/level_ui.h"

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "shell/ui/level_ui_controller.h"

namespace Qarv::Vantle::UI::LevelScene {

void LevelUI::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("levelID", levelID);
}

void LevelUI::Awake() {
  levelText = gameObject().GetComponentInChildren<engine::Text>(true);
  button = gameObject().GetComponentInChildren<engine::Button>(true);
  engine::Transform* holder = transform().Find("StatusHolder");
  // Without "StatusHolder" all three lookups log their own error and give nullptr.
  auto status = [&](const char* name) -> engine::GameObject* {
    engine::Transform* t = holder ? holder->Find(name) : nullptr;
    if (!t) engine::Log::Error("LevelUI '" + gameObject().Name() + "': no \"StatusHolder/" + name + "\"");
    return t ? &t->gameObject() : nullptr;
  };
  successPanel = status("SuccessPanel");
  currentLevelPanel = status("CurrentLevelPanel");
  lockedPanel = status("LockedPanel");
  if (!levelText) engine::Log::Error("LevelUI '" + gameObject().Name() + "': no text label for the level number");
  if (button) button->onClick.Add(this, &LevelUI::Clicked);
  else engine::Log::Error("LevelUI '" + gameObject().Name() + "': no button; the level cannot be chosen");
}

void LevelUI::OnDestroy() {
  if (button) button->onClick.Remove(this, &LevelUI::Clicked);
}

void LevelUI::Clicked() {
  // Before Setup has set a controller, a click does nothing.
  if (controller) controller->OnLevelUIClicked(levelID);
}

void LevelUI::Setup(int32_t id, LevelUIController* owner, LevelUIStage stage) {
  // The button shows its number even for a bad stage: the failure comes after, as callers expect.
  levelID = id;
  controller = owner;
  // All three are hidden first, so calling Setup again with another stage never leaves two panels
  // showing.
  for (engine::GameObject* panel : {successPanel.Get(), currentLevelPanel.Get(), lockedPanel.Get()})
    if (panel) panel->SetActive(false);
  if (levelText) levelText->SetText(std::to_string(id));
  engine::GameObject* shown = nullptr;
  bool clickable = true;
  switch (stage) {
    case LevelUIStage::Success: shown = successPanel.Get(); break;
    case LevelUIStage::CurrentLevel: shown = currentLevelPanel.Get(); break;
    case LevelUIStage::Locked: shown = lockedPanel.Get(); clickable = false; break;
    default:
      // By now the number is set and the panels are hidden, but the button keeps its earlier
      // clickable state.
      throw std::out_of_range("LevelUI.Setup: stage " + std::to_string(static_cast<int32_t>(stage)) + " is out of range");
  }
  // For example, Setup(7, owner, LevelUIStage::Locked) shows "7" with lockedPanel and a button
  // that cannot be clicked.
  if (button) button->SetInteractable(clickable);
  if (shown) shown->SetActive(true);
}

}  // namespace Qarv::Vantle::UI::LevelScene
