#pragma once
// A clickable button: a press and release over it runs onClick.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"

namespace engine {

/// Authored as {"type": "Button", "interactable": true, "targetGraphic": {"ref": 3}}.
class Button : public Component, public PointerEventHandler {
 public:
  /// Raised on a click while the button is active, enabled and interactable.
  Event<> onClick;

  /// A button that is not interactable takes pointer events but ignores them (no click).
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  /// The graphic that shows the button's state (the object's own graphic unless authored).
  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }
  /// The pointer went down on the button and has not been released.
  bool IsPressed() const { return pressed_; }
  /// The pointer is over the button.
  bool IsHighlighted() const { return highlighted_; }

  /// Clicks the button as a pointer would (onClick only when active, enabled and interactable).
  void Click();

  bool HandlesPointerEvent(EventTriggerType kind) const override;
  void OnPointerEvent(EventTriggerType kind, PointerEventData& data) override;
  void Fields(FieldArchive& a) override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pressed_ = false;
  bool highlighted_ = false;
};

}  // namespace engine
