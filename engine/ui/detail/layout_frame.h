#pragma once
// Internal: the placement of one transform in the UI layout. No compatibility promise.

#include "engine/core/math.h"
#include "engine/core/transform.h"

#include <cstdint>

namespace engine {
class Canvas;
class World;
}  // namespace engine

namespace engine::ui::detail {

/// Where a transform sits: local space → screen pixels, and its rectangle in local units
/// (relative to its pivot; zero-sized at the origin for a plain transform).
struct Frame {
  Mat4 toScreen;
  Rect rect;
};

/// What a kept UI result was computed against: a world at some UI version and UI structure,
/// and the screen size.
struct UiMark {
  const World* world = nullptr;  ///< nullptr: nothing taken (matches no world)
  uint64_t version = 0, structure = 0;
  int width = -1, height = -1;
  /// Takes `w` and the screen as they are now.
  void Take(const World& w);
  /// True for the same world and screen size (whatever its versions).
  bool SameWorldAndScreen(const World& w) const;
  /// SameWorldAndScreen, and the same UI structure.
  bool SameStructure(const World& w) const;
};

/// The object's first canvas that is not destroyed (what GetComponent<Canvas> finds), found by
/// the components' UI role instead of a dynamic cast.
Canvas* CanvasOn(const GameObject& go);

/// The frame of the screen itself: identity, the whole screen.
Frame ScreenFrame();
/// The frame `t` gets from its parent's frame (or, for a root canvas, from the screen).
Frame ComputeFrame(const Transform& t);
/// The frame of `t` laid out in `parent` (what ComputeFrame does one level at a time).
Frame ChildFrame(const Transform& t, const Frame& parent);
/// The rectangle of ChildFrame alone: it reads the parent's rectangle only.
Rect ChildRect(const Transform& t, const Rect& parentRect);
/// The frame of a root canvas: the screen in canvas units.
Frame RootCanvasFrame(const Transform& t);
/// The frame of the space `t` is laid out in: its parent's, or the screen's for a root canvas
/// and for a scene root.
Frame ParentFrame(const Transform& t);
/// The point of the local plane z = 0 of `toScreen` that lands on a screen point; false when
/// the plane is collapsed (zero scale) or seen edge-on.
bool ScreenToLocal(const Mat4& toScreen, Vec2 screen, Vec2* local);
/// True when `t` carries a canvas with no canvas above it.
bool IsRootCanvasObject(const Transform& t);
/// For a rect element: the pivot's position in the parent frame's local units, from the rect
/// data, given the parent frame's rectangle.
Vec2 PivotInParent(const RectTransform& rt, const Rect& parentRect);
Vec2 ReferenceInParent(const RectTransform& rt, const Rect& parentRect);
Vec2 SizeIn(const RectTransform& rt, const Rect& parentRect);

}  // namespace engine::ui::detail
