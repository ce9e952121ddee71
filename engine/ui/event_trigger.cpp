#include "engine/ui/event_trigger.h"

namespace engine {

void EventTrigger::OnPointerEvent(EventTriggerType kind, PointerEventData& data) {
  // Callbacks may add entries: walk by index over the entries present now, on a copy of each
  // callback list so that the entry vector may grow meanwhile.
  size_t n = triggers.size();
  for (size_t i = 0; i < n && i < triggers.size(); ++i) {
    if (triggers[i].eventID != kind) continue;
    Event<PointerEventData&> callbacks = triggers[i].callback;
    callbacks.Invoke(data);
  }
}

}  // namespace engine
