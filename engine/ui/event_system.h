#pragma once
// The UI event system: once per frame, at frame begin, it reads the primary pointer from the
// input system, ray casts the UI at the pointer and sends pointer events to the objects hit.
//
//   engine::EventSystem::Install(engine);   // also installs the input system when missing
//
// Per frame, in this order: the UI layout is synced (see SyncLayout); hover changes send exit
// then enter; a press sends PointerDown to the first object, from the top hit upwards, that
// takes it (or remembers the first that takes clicks); while held, moving past the drag
// threshold sends BeginDrag (and Drag on every move) to the first object that takes drags; a
// release sends PointerUp to the pressed object, then PointerClick when the release is over the
// same object, then EndDrag. A drag that starts on another object than the pressed one cancels
// the click. Exceptions from callbacks are logged and the frame goes on.

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/detail/draw_list.h"
#include "engine/ui/detail/layout_sync.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class EventSystem : public Subsystem {
 public:
  /// A system with nothing pressed or hovered.
  EventSystem();
  ~EventSystem() override;

  /// The event system of the running engine, or nullptr.
  static EventSystem* Current();
  /// The engine's event system, added (after an input system, added first when missing) when
  /// it has none. Call it while setting up the engine, not from inside a frame.
  static EventSystem& Install(Engine& engine);
  /// True when a UI ray cast at the current pointer position hits a graphic.
  static bool IsPointerOverUI();

  /// Pixels the pointer must travel while pressed before a drag begins (default 10).
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  /// Brings every UI element's Transform in step with its rect data (runs at frame begin and
  /// before drawing; call it to read Transform positions of UI moved earlier in the frame).
  /// Costs nothing when no UI changed since the last sync.
  void SyncLayout();

  /// The drawn UI graphics back to front with their screen placements (for the renderer). The
  /// list is kept between frames and rebuilt only after a UI change; it is valid until then.
  const std::vector<ui::detail::DrawnGraphic>& DrawnGraphics();

  /// What the last UI updates did (for tests and benchmarks): rect transforms the last layout
  /// sync that did any work laid out, graphics placed and transforms walked by the last draw
  /// list update, and the hit tests the pointer has cost since the system began.
  struct UiWork {
    size_t laidOut = 0, placed = 0, walked = 0;
    size_t hitTests = 0;
  };
  UiWork LastUiWork() const { return {sync_.LastLaidOut(), drawList_.LastCollected(), drawList_.LastWalked(), hitTests_}; }

  /// The object that took the current press, or nullptr.
  GameObject* PressedObject() const { return press_.Get(); }
  /// The top UI object under the pointer, or nullptr.
  GameObject* HoveredObject() const { return hovered_.empty() ? nullptr : hovered_.front().Get(); }
  /// A drag is in progress.
  bool Dragging() const { return dragging_; }

  /// Handles this frame's pointer state (the frame-begin step; safe to call once per frame).
  void Process();

  void OnFrameBegin() override;
  void OnRender() override { SyncLayout(); }
  void OnObjectDestroyed(Object& obj) override { sync_.Forget(obj); }

 private:
  PointerEventData MakeData(GameObject* hit) const;
  void UpdateHover(GameObject* hit);
  void Press(GameObject* hit);
  void Hold(GameObject* hit);
  void Release(GameObject* hit);
  // The top UI object under `point`; the last answer is reused while the pointer has not moved
  // and no graphic was placed over it, or away from it (DrawList::HitEpoch).
  GameObject* TopHit(Vec2 point);

  ui::detail::LayoutSync sync_;
  ui::detail::DrawList drawList_;
  Ref<GameObject> hit_;
  Vec2 hitPoint_{};
  bool hitValid_ = false;
  uint64_t hitEpoch_ = 0;
  size_t hitTests_ = 0;
  float dragThreshold_ = 10;
  int64_t processedFrame_ = -1;

  Vec2 position_{}, delta_{}, pressPosition_{};
  std::vector<Ref<GameObject>> hovered_;  // the hovered object and its ancestors, bottom up
  Ref<GameObject> press_;
  Ref<GameObject> drag_;
  bool pressing_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
};

}  // namespace engine
