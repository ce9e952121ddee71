#pragma once
// Wiring callbacks into a pointer-event trigger by event kind: the first entry of a kind holds
// them (one is appended when the trigger has none of that kind).
//
//   auto key = EventTriggerExtensions::AddListener(*trigger, engine::EventTriggerType::PointerDown,
//                                                  [this](engine::PointerEventData&) { Tapped(); });
//   EventTriggerExtensions::RemoveListener(*trigger, engine::EventTriggerType::PointerDown, key);

#include <functional>

#include "engine/core/event.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/pointer_event.h"

namespace Qarv::Vantle::Utilities {

class EventTriggerExtensions {
 public:
  EventTriggerExtensions() = delete;
  using Action = std::function<void(engine::PointerEventData&)>;

  /// Adds `action` to the first entry of `triggerType` (appending an entry when there is none);
  /// the key removes it again.
  static engine::SubscriberKey AddListener(engine::EventTrigger& trigger, engine::EventTriggerType triggerType, Action action) {
    return EntryFor(trigger, triggerType).callback.Add(std::move(action));
  }
  /// Adds `obj->method(data)`; removable by the same pair.
  template <class C>
  static engine::SubscriberKey AddListener(engine::EventTrigger& trigger, engine::EventTriggerType triggerType, C* obj,
                                           void (C::*method)(engine::PointerEventData&)) {
    return EntryFor(trigger, triggerType).callback.Add(obj, method);
  }
  /// Adds a free function; removable by the same function.
  static engine::SubscriberKey AddListener(engine::EventTrigger& trigger, engine::EventTriggerType triggerType,
                                           void (*action)(engine::PointerEventData&)) {
    return EntryFor(trigger, triggerType).callback.Add(action);
  }

  /// Removes the callback added with `key` from the first entry of that kind; false when the
  /// trigger has no such entry or the entry no such callback.
  static bool RemoveListener(engine::EventTrigger& trigger, engine::EventTriggerType triggerType, const engine::SubscriberKey& key) {
    engine::EventTriggerEntry* entry = FirstEntry(trigger, triggerType);
    return entry && entry->callback.Remove(key);
  }
  template <class C>
  static bool RemoveListener(engine::EventTrigger& trigger, engine::EventTriggerType triggerType, C* obj,
                             void (C::*method)(engine::PointerEventData&)) {
    engine::EventTriggerEntry* entry = FirstEntry(trigger, triggerType);
    return entry && entry->callback.Remove(obj, method);
  }
  static bool RemoveListener(engine::EventTrigger& trigger, engine::EventTriggerType triggerType,
                             void (*action)(engine::PointerEventData&)) {
    engine::EventTriggerEntry* entry = FirstEntry(trigger, triggerType);
    return entry && entry->callback.Remove(action);
  }

  /// Clears every callback of the first entry of that kind, if there is one.
  static void RemoveAllListeners(engine::EventTrigger& trigger, engine::EventTriggerType triggerType) {
    if (engine::EventTriggerEntry* entry = FirstEntry(trigger, triggerType)) entry->callback.Clear();
  }

  /// The first entry of that kind, or nullptr.
  static engine::EventTriggerEntry* FirstEntry(engine::EventTrigger& trigger, engine::EventTriggerType triggerType) {
    for (auto& entry : trigger.triggers)
      if (entry.eventID == triggerType) return &entry;
    return nullptr;
  }

 private:
  static engine::EventTriggerEntry& EntryFor(engine::EventTrigger& trigger, engine::EventTriggerType triggerType) {
    if (engine::EventTriggerEntry* entry = FirstEntry(trigger, triggerType)) return *entry;
    trigger.triggers.push_back(engine::EventTriggerEntry{triggerType, {}});
    return trigger.triggers.back();
  }
};

}  // namespace Qarv::Vantle::Utilities
