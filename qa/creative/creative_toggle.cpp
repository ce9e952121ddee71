/*
 * Turns a long press into a scene change. The pointer callbacks that Start adds only flip isDown;
 * Update reads it each frame to grow or reset the timer, and makes the scene request itself.
 */
#include "qa/creative/creative_toggle.h"

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/event_trigger.h"
#include "shell/game_manager.h"

namespace Qarv::Vantle::DebugSystems {

void CreativeToggle::Start() {
  auto* trigger = gameObject().GetComponent<engine::EventTrigger>();
  if (!trigger) {
    engine::Log::Error("CreativeToggle '" + gameObject().Name() + "': no EventTrigger on the object; the long press does nothing");
    return;
  }
  // The callbacks are stored in the trigger, so they hold a reference they can test instead of a
  // bare this.
  engine::Ref<CreativeToggle> self(this);
  engine::EventTriggerEntry down;
  down.eventID = engine::EventTriggerType::PointerDown;
  down.callback.Add([self](engine::PointerEventData&) {
    engine::Log::Info("Down");
    if (self) self->isDown = true;
  });
  engine::EventTriggerEntry up;
  up.eventID = engine::EventTriggerType::PointerUp;
  up.callback.Add([self](engine::PointerEventData&) {
    engine::Log::Info("Up");
    if (self) self->isDown = false;
  });
  trigger->triggers.push_back(std::move(down));
  trigger->triggers.push_back(std::move(up));
}

void CreativeToggle::Update() {
  if (!isDown) {
    elapsedTime = 0;
    return;
  }
  elapsedTime += engine::Time::DeltaTime();
  // With frames of 0.5 seconds, the sixth held frame reaches 3.0 and passes.
  if (elapsedTime < kHoldSeconds) return;
  // Cleared before the call, so that a failing load is not asked for again every frame.
  isDown = false;
  // Holding on after this does nothing more; a new pointer-down has to set isDown again.
  elapsedTime = 0;
  auto* manager = SceneManagement::GameManager::Instance();
  if (!manager) throw engine::MissingObjectError("CreativeToggle: no GameManager to open the level-select scene");
  manager->LoadLevelSelectScene(false);
}

void CreativeToggle::OnDisable() {
  isDown = false;
  elapsedTime = 0;
}

}  // namespace Qarv::Vantle::DebugSystems
