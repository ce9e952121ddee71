/*
 * Starts the panels, switches canvases as focus comes and goes, and ends the level. Initialize has
 * to run before UnfocusPanel can restore anything, since it records the canvas states that are put
 * back. SuccessGame and FailGame share one flag, so whichever comes first shuts out the other.
 */
#include "shell/ui/ui_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "shell/level_manager.h"

namespace Qarv::Vantle::UI {
namespace {
// One panel's initialisation; a missing panel or a failing one is logged so the others still run.
void InitializePanel(UIPanel* panel, const char* field) {
  if (!panel) {
    engine::Log::Error(std::string("UIManager: no ") + field + " assigned; that panel is not initialised");
    return;
  }
  engine::Guarded(std::string("UIManager: ") + field + ".Initialize", [&] { panel->Initialize(); });
}
}  // namespace

void UIManager::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("settingsUI", settingsUI);
  a("currencyUI", currencyUI);
  a("inGameUI", inGameUI);
  a("focusablePanels", focusablePanels);
}

void UIManager::Initialize() {
  InitializePanel(inGameUI.Get(), "inGameUI");
  InitializePanel(currencyUI.Get(), "currencyUI");
  InitializePanel(settingsUI.Get(), "settingsUI");
  _defaultCanvasValues.clear();
  // Recorded after the panels above are initialised, because that step looks up their canvases. An
  // unassigned entry still stores false, which keeps both lists aligned by index.
  for (const auto& panel : focusablePanels) _defaultCanvasValues.push_back(panel && panel->IsCanvasEnable());
}

void UIManager::FocusPanel(std::type_index focusingPanelType) {
  for (const auto& ref : focusablePanels) {
    UIPanel* panel = ref.Get();
    // Dereferencing gives the object's dynamic type, so focusing a base class such as UIPanel does
    // not match a derived panel and hides it.
    if (panel) panel->SetCanvasEnable(std::type_index(typeid(*panel)) == focusingPanelType);
  }
  _focusingPanelType = focusingPanelType;
  _isFocusingPanel = true;
  OnPanelFocus.Invoke(focusingPanelType);
}

void UIManager::UnfocusPanel() {
  // The second bound covers panels added after Initialize: they have no recorded state and are
  // left as they are.
  for (size_t i = 0; i < focusablePanels.size() && i < _defaultCanvasValues.size(); ++i)
    if (focusablePanels[i]) focusablePanels[i]->SetCanvasEnable(_defaultCanvasValues[i]);
  _isFocusingPanel = false;
  // Cleared before raising, so that a subscriber that focuses again is not undone here.
  const std::optional<std::type_index> hadFocus = _focusingPanelType;
  _focusingPanelType.reset();
  OnPanelUnfocus.Invoke(hadFocus);
}

void UIManager::SuccessGame() {
  if (isContinueOrFailed) return;
  SceneManagement::LevelManager::InitLevelComplete();
  isContinueOrFailed = true;
  if (inGameUI) inGameUI->OpenSuccessPanel();
  else engine::Log::Error("UIManager: no inGameUI to show the success overlay");
}

void UIManager::FailGame() {
  if (isContinueOrFailed) return;
  SceneManagement::LevelManager::InitLevelFail();
  isContinueOrFailed = true;
  if (inGameUI) inGameUI->OpenFailPanel();
  else engine::Log::Error("UIManager: no inGameUI to show the fail overlay");
}

}  // namespace Qarv::Vantle::UI
