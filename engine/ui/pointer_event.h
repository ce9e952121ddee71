#pragma once
// Pointer events the event system sends to UI objects, and the interface of components that
// take them.

#include "engine/core/math.h"
#include "engine/core/named_enum.h"

namespace engine {

class GameObject;

/// The kinds of pointer event (numbers as in common engine scene files).
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  BeginDrag = 13,
  EndDrag = 14,
};
inline constexpr EnumName<EventTriggerType> kEventTriggerTypeNames[] = {
    {EventTriggerType::PointerEnter, "pointer-enter"}, {EventTriggerType::PointerExit, "pointer-exit"},
    {EventTriggerType::PointerDown, "pointer-down"},   {EventTriggerType::PointerUp, "pointer-up"},
    {EventTriggerType::PointerClick, "pointer-click"}, {EventTriggerType::Drag, "drag"},
    {EventTriggerType::BeginDrag, "begin-drag"},       {EventTriggerType::EndDrag, "end-drag"}};
template <>
struct FieldCodec<EventTriggerType> : NamedEnumCodec<EventTriggerType, kEventTriggerTypeNames> {};

/// What a pointer event carries. Object pointers are valid during the callback only.
struct PointerEventData {
  Vec2 position;       ///< pointer now, screen pixels
  Vec2 pressPosition;  ///< where the current press began
  Vec2 delta;          ///< movement since the previous frame
  int button = 0;      ///< 0 = primary
  bool dragging = false;
  int clickCount = 0;  ///< 1 in a click event
  GameObject* pressObject = nullptr;  ///< the object that took the press, if any
  GameObject* hitObject = nullptr;    ///< the object under the pointer (the top UI hit), if any
};

/// Implemented by components that take pointer events (buttons, triggers, game widgets). The
/// event system finds, from the object under the pointer upwards, the first object with an
/// active and enabled component that handles the kind, and sends the event to every such
/// component on that object.
class PointerEventHandler {
 public:
  virtual ~PointerEventHandler() = default;
  /// True when the component takes events of `kind` (and so stops them going further up).
  virtual bool HandlesPointerEvent(EventTriggerType kind) const = 0;
  /// Handles one event; `data` is valid during the call only. Exceptions are logged by the caller.
  virtual void OnPointerEvent(EventTriggerType kind, PointerEventData& data) = 0;
};

}  // namespace engine
