#pragma once
// Rect transform layout: where a UI element sits on the screen.
//
// An element's rectangle follows from its parent's: the anchors pick two points of the parent
// rectangle (as fractions of it), the size is the anchors' distance plus the size delta, and the
// pivot lands at the anchors' reference point (the anchors blended by the pivot) plus the
// anchored position. The element's local scale and rotation then apply about its pivot. A root
// canvas covers the screen, in canvas units scaled by its scale factor. Screen points are pixels
// from the bottom-left corner.
//
// Local rectangles (GetLocalRect) are in the element's own units with the pivot at the origin.
// The functions read the rect data directly, so they are exact at any moment of a frame; an
// element's Transform position follows its anchored position once the event system has synced
// the layout (see EventSystem::SyncLayout).

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::ui {

/// The element's rectangle in its own units, relative to its pivot (x, y = lower-left corner).
Rect GetLocalRect(const RectTransform& rt);
/// Width and height in the element's own units.
Vec2 GetRectSize(const RectTransform& rt);
/// The screen-pixel rectangle the element covers (the bounding box of its corners when rotated).
Rect GetWorldRect(const RectTransform& rt);
/// The screen-pixel position of the element's pivot.
Vec2 GetScreenPosition(const RectTransform& rt);
/// Moves the element (through its anchored position) so that its pivot lands on `screenPoint`.
void SetScreenPosition(RectTransform& rt, Vec2 screenPoint);
/// The anchors' reference point in the parent's local units: where the pivot sits when the
/// anchored position is zero.
Vec2 AnchorReferencePoint(const RectTransform& rt);
/// True when the screen point lies inside the element's rectangle (edges included).
bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint);
/// The screen point in the element's local units (pivot at the origin). False, leaving `local`
/// alone, when the element is collapsed (a zero scale) so that no point maps back.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2* local);
/// Matrix from the transform's local space to screen pixels (plain transforms included).
Mat4 LocalToScreenMatrix(const Transform& t);

}  // namespace engine::ui
