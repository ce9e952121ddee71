#pragma once
// Which UI graphics are drawn, in what order, and which one a screen point hits.

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Graphic;
class Canvas;
}  // namespace engine

namespace engine::ui {

/// One graphic under a screen point.
struct UIRaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
  int sortingOrder = 0;  ///< effective sorting order of the graphic's canvas
  int drawIndex = 0;     ///< position in draw order (higher = drawn later = on top)
};

/// True when the object is under at least one canvas and every canvas on its way up is enabled.
bool IsShownByCanvases(const GameObject& go);
/// Every graphic that is drawn, back to front: active and enabled graphics of enabled canvases,
/// ordered by their canvas's effective sorting order, then by hierarchy order (later on top).
std::vector<Graphic*> GraphicsInDrawOrder();
/// Every drawn graphic with its raycast target on whose rectangle contains the screen point,
/// topmost first. Empty when there is no engine.
std::vector<UIRaycastResult> RaycastAll(Vec2 screenPoint);

}  // namespace engine::ui
