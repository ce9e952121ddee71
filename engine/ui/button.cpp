/*
 * Turns pointer events into button state and clicks. OnPointerEvent keeps the pressed and
 * highlighted flags and passes a click on to Click, which checks the conditions before raising
 * onClick.
 */
#include "engine/ui/button.h"

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"

namespace engine {

void Button::SetInteractable(bool on) {
  interactable_ = on;
  // PointerDown copies interactable_ into pressed_, so dropping the press here keeps a
  // non-interactable button from ever reading as pressed; the highlight stays.
  if (!on) pressed_ = false;
}

void Button::Click() {
  if (!IsActiveAndEnabled() || !interactable_) return;
  onClick.Invoke();
}

bool Button::HandlesPointerEvent(EventTriggerType kind) const {
  switch (kind) {
    case EventTriggerType::PointerEnter:
    case EventTriggerType::PointerExit:
    case EventTriggerType::PointerDown:
    case EventTriggerType::PointerUp:
    case EventTriggerType::PointerClick:
      return true;
    default:
      return false;
  }
}

void Button::OnPointerEvent(EventTriggerType kind, PointerEventData& data) {
  // This filter covers enter and exit too, so the highlight changes only for events carrying
  // button 0.
  if (data.button != 0) return;
  switch (kind) {
    case EventTriggerType::PointerEnter: highlighted_ = true; break;
    case EventTriggerType::PointerExit: highlighted_ = false; break;
    case EventTriggerType::PointerDown: pressed_ = interactable_; break;
    case EventTriggerType::PointerUp: pressed_ = false; break;
    case EventTriggerType::PointerClick: Click(); break;
    default: break;
  }
}

void Button::Awake() {
  // An authored graphic wins; the lookup only fills an empty reference.
  if (!targetGraphic_) targetGraphic_ = gameObject().GetComponent<Graphic>();
}

void Button::OnDisable() {
  pressed_ = false;
  highlighted_ = false;
}

void Button::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("interactable", interactable_);
  a("targetGraphic", targetGraphic_);
}

}  // namespace engine
