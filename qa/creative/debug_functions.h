#pragma once
// Static debugging helpers: is the pointer over UI, debug lines and circles (drawn over the frame
// by the window's renderer for their duration, see engine/render/debug_draw.h), a stack of debug
// buttons on the in-game UI, world sprites, and the launch-arc and arrow gizmos.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace Qarv::Vantle::DebugSystems {

class DebugFunctions {
 public:
  DebugFunctions() = delete;

  /// Pieces of the launch-arc gizmo.
  static constexpr int kArcPieces = 30;

  /// True when the event system has a UI object under the pointer, or a UI ray cast at the
  /// pointer's position hits a graphic.
  static bool IsPointerOverUI();

  /// Lines between consecutive points, each point scaled by `size` and moved by `position`,
  /// lasting `duration` seconds of game time (0: this frame); opaque black without a colour.
  /// Fewer than two points draw nothing.
  static void DebugDrawLines(engine::Vec3 position, float size, const std::vector<engine::Vec3>& points,
                             std::optional<engine::Color> color = std::nullopt, float duration = 0);
  /// `divisions` lines round the circle of `radius` about `center` in the x–y plane, between
  /// points 360 / divisions degrees apart, the first straight above the centre, turning
  /// anticlockwise; nothing for divisions of 0 or less.
  static void DebugDrawCircle(engine::Vec3 center, float radius, engine::Color color, int divisions, float duration);

  /// A button named "DebugButton" under the in-game UI, its label `btnText`, its click calling
  /// `action`, placed from the top-left corner at (60, −90·priority − 120), 225 × 80. Throws
  /// engine::MissingObjectError when there is no UIManager or it has no in-game UI.
  static engine::GameObject* CreateDebugUIButton(std::function<void()> action, int priority, const std::string& btnText);

  /// A new object `name` with a sprite renderer (sprite, sorting order, colour: opaque white
  /// without one) under `parent` (none: a root) at the local position and scale.
  static engine::GameObject* CreateWorldSprite(const std::string& name, engine::Vec3 localScale, engine::Vec3 localPosition,
                                               engine::Transform* parent, engine::Sprite* sprite, int sortingOrder,
                                               std::optional<engine::Color> color = std::nullopt);
  /// CreateWorldSprite without a parent where the main camera's ray through the pointer meets
  /// the plane z = 0.
  static engine::GameObject* CreateUISpriteOnMouse(const std::string& name, engine::Vec3 localScale, engine::Sprite* sprite,
                                                   int sortingOrder, engine::Color color);

  /// This frame: the ballistic arc from the object's position that peaks `maxHeight` above it
  /// and lands on `targetPos` (the framework's oblique launch), as kArcPieces green lines.
  static void DrawPathObliqueLaunchGizmos(const engine::Transform& transform, engine::Vec3 targetPos, float maxHeight);
  /// This frame: a white line from `from` to `to` and two head strokes from `to` along
  /// (left·0.5 − dir)·arrowPointSize and (right·0.5 − dir)·arrowPointSize, dir the unit direction
  /// from `from` to `to`, left and right the world x axis.
  static void DrawArrowGizmos(engine::Vec3 from, engine::Vec3 to, float arrowPointSize);
};

}  // namespace Qarv::Vantle::DebugSystems
