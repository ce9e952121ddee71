#pragma once
// A component that turns pointer events on its object into callbacks, entry by entry.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_event.h"

namespace engine {

/// One entry: an event kind and the callbacks it runs.
struct EventTriggerEntry {
  EventTriggerType eventID = EventTriggerType::PointerClick;
  Event<PointerEventData&> callback;
};

/// Takes every pointer event kind (so it also keeps them from reaching handlers above it) and
/// runs the callbacks of every entry of that kind, in entry order.
class EventTrigger : public Component, public PointerEventHandler {
 public:
  /// The entries; code adds entries and callbacks directly.
  std::vector<EventTriggerEntry> triggers;

  bool HandlesPointerEvent(EventTriggerType) const override { return true; }
  void OnPointerEvent(EventTriggerType kind, PointerEventData& data) override;
};

}  // namespace engine
