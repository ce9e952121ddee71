/*
 * Connects the panel's children to the flow of a level. Initialize fills the references and adds
 * the handlers; Start then schedules TapToStart, which raises OnLevelStart and hands over to
 * LevelManager. Both overlay buttons end in LoadLevelOnce, which asks GameManager for the scene.
 * isStarted and isTyringLoadScene let their actions through once, and nothing here clears them, so
 * one panel object covers one run of a level.
 */
#include "shell/ui/in_game_ui.h"

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/pointer_event.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "shell/player_pref_keys.h"

namespace Qarv::Vantle::UI::InGame {
namespace {
// The named direct child of `t`, or nullptr.
engine::GameObject* Child(engine::Transform& t, const char* name) {
  engine::Transform* c = t.Find(name);
  return c ? &c->gameObject() : nullptr;
}
}  // namespace

void InGameUI::Initialize() {
  UIPanel::Initialize();
  InGameUIPanel = &transform();

  // Find everything first, so that a broken panel reports all of its gaps at once and wires nothing.
  std::vector<std::string> missing;
  engine::GameObject* levelBar = Child(transform(), "LevelBar");
  engine::GameObject* tapToStart = Child(transform(), "FullscreenTapToStart");
  engine::GameObject* fail = Child(transform(), "FullscreenFail");
  engine::GameObject* success = Child(transform(), "FullscreenSuccess");
  engine::Text* label = levelBar ? levelBar->GetComponentInChildren<engine::Text>(true) : nullptr;
  engine::EventTrigger* trigger = tapToStart ? tapToStart->GetComponent<engine::EventTrigger>() : nullptr;
  engine::Button* retry = fail ? fail->GetComponentInChildren<engine::Button>(true) : nullptr;
  engine::Button* next = success ? success->GetComponentInChildren<engine::Button>(true) : nullptr;
  // A missing child is reported alone, without its component: with no "LevelBar" the list gains
  // one entry, not a second one for the label.
  if (!levelBar) missing.push_back("child \"LevelBar\"");
  else if (!label) missing.push_back("a text label under \"LevelBar\"");
  if (!tapToStart) missing.push_back("child \"FullscreenTapToStart\"");
  else if (!trigger) missing.push_back("an event trigger on \"FullscreenTapToStart\"");
  if (!fail) missing.push_back("child \"FullscreenFail\"");
  else if (!retry) missing.push_back("a button under \"FullscreenFail\"");
  if (!success) missing.push_back("child \"FullscreenSuccess\"");
  else if (!next) missing.push_back("a button under \"FullscreenSuccess\"");
  if (!missing.empty()) {
    std::string list;
    for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
    throw engine::MissingObjectError("InGameUI '" + gameObject().Name() + "' is missing " + list + "; its buttons do not work");
  }

  levelText = label;
  tapToStartEventTrigger = trigger;
  failPanel = fail;
  tapToRetryBtn = retry;
  successPanel = success;
  tapToContinueBtn = next;
  fillBar = gameObject().GetComponentInChildren<::Qarv::Vantle::UI::InGame::FillBar>(true);
  // The bar is optional, unlike the children above: its absence is only logged, so callers of
  // FillBar() must expect nullptr.
  if (!fillBar) engine::Log::Warning("InGameUI '" + gameObject().Name() + "': no FillBar below the panel");
  levelText->SetText("LEVEL " + std::to_string(PlayerPrefKeys::CurrentLevel()));

  tapToContinueBtn->onClick.Add(this, &InGameUI::TapToContinue);
  tapToRetryBtn->onClick.Add(this, &InGameUI::TapToRetry);
  engine::EventTriggerEntry entry;
  entry.eventID = engine::EventTriggerType::PointerDown;
  // OnDestroy does not remove this callback, so it holds a Ref instead of a bare pointer: once the
  // panel is destroyed the Ref tests false and a late press does nothing.
  entry.callback.Add([self = engine::Ref<InGameUI>(this)](engine::PointerEventData&) {
    if (self) self->TapToStart();
  });
  tapToStartEventTrigger->triggers.push_back(std::move(entry));

  successPanel->SetActive(false);
  failPanel->SetActive(false);
  // With the trigger hidden from the outset, the level normally starts through StartOneFrameLater
  // rather than by a press.
  tapToStartEventTrigger->gameObject().SetActive(false);
}

void InGameUI::OnDestroy() {
  // The references are still empty if Initialize threw or never ran, hence the checks.
  if (tapToContinueBtn) tapToContinueBtn->onClick.Remove(this, &InGameUI::TapToContinue);
  if (tapToRetryBtn) tapToRetryBtn->onClick.Remove(this, &InGameUI::TapToRetry);
}

void InGameUI::Start() { StartRoutine(StartOneFrameLater()); }

engine::Routine InGameUI::StartOneFrameLater() {
  // The wait gives components that start in the same frame time to subscribe to OnLevelStart
  // before it is raised.
  co_await engine::NextFrame();
  TapToStart();
}

void InGameUI::TapToStart() {
  if (isStarted) return;
  // Set before the event is raised, so a listener that calls TapToStart again returns at once
  // instead of starting the level twice.
  isStarted = true;
  OnLevelStart.Invoke();
  if (tapToStartEventTrigger) tapToStartEventTrigger->gameObject().SetActive(false);
  SceneManagement::LevelManager::StartLevel();
}

void InGameUI::TapToContinue() { LoadLevelOnce(true); }

void InGameUI::TapToRetry() { LoadLevelOnce(false); }

// Both buttons share the flag, so the first press decides: a retry after a continue returns here.
// Only continue kills the tweens, and it does so before the load. Passing false skips their
// completion callbacks, so a fill cut short does not call LevelSuccess.
void InGameUI::LoadLevelOnce(bool killTweens) {
  if (isTyringLoadScene) return;
  isTyringLoadScene = true;
  if (killTweens) engine::Tweens::KillAll(false);
  auto* manager = SceneManagement::GameManager::Instance();
  if (!manager) {
    engine::Log::Error("InGameUI: no GameManager to load the level scene");
    return;
  }
  manager->LoadCurrentLevelScene(false);
}

void InGameUI::OpenSuccessPanel() {
  if (successPanel) successPanel->SetActive(true);
  else engine::Log::Error("InGameUI: no success overlay to show");
}

void InGameUI::OpenFailPanel() {
  if (failPanel) failPanel->SetActive(true);
  else engine::Log::Error("InGameUI: no fail overlay to show");
}

}  // namespace Qarv::Vantle::UI::InGame
