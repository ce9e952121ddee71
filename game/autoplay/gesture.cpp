/*
 * Builds the pointer events for a drag or a tap, without sending them. MoveGesture projects the
 * press point to the screen, finds the ground point under it and projects points along the drag
 * back to pixels.
 */
#include "game/autoplay/gesture.h"

#include "engine/render/camera.h"

namespace game::autoplay {
namespace {
engine::InputEvent Pointer(engine::InputEventType type, engine::Vec2 at) {
  engine::InputEvent e;
  e.type = type;
  e.position = at;
  return e;
}
// In front of the camera and at least one pixel inside the edges: 1 to 1079 on a screen 1080 wide.
bool OnScreen(engine::Vec3 p, engine::Vec2 screen) {
  return p.z > 0 && p.x >= 1 && p.y >= 1 && p.x <= screen.x - 1 && p.y <= screen.y - 1;
}
}  // namespace

std::optional<std::vector<engine::InputEvent>> MoveGesture(const engine::Camera& camera, engine::Vec3 pressPoint,
                                                           engine::Vec3 direction, engine::Vec2 screen,
                                                           const GestureShape& shape) {
  using T = engine::InputEventType;
  const engine::Vec3 press = camera.WorldToScreenPoint(pressPoint);
  if (press.z <= 0) return std::nullopt;
  // The drag is measured where the pointer's ray meets the ground, not on the piece.
  const engine::Ray ray = camera.ScreenPointToRay(press);
  // A level or rising ray has no usable meeting point with the ground plane y = 0.
  if (ray.direction.y >= -1e-4f) return std::nullopt;
  // From height 10 with direction y of -0.5, t is 20.
  const float t = -ray.origin.y / ray.direction.y;
  const engine::Vec3 ground = ray.GetPoint(t);
  auto screenAt = [&](float metres) { return camera.WorldToScreenPoint(ground + direction * metres); };

  // Shortened in 0.1 m steps until the end is on screen, but not below minDragMetres.
  float length = shape.dragMetres;
  while (length - 0.1f >= shape.minDragMetres && !OnScreen(screenAt(length), screen)) length -= 0.1f;

  const engine::Vec2 start{press.x, press.y};
  std::vector<engine::InputEvent> frames;
  frames.push_back(Pointer(T::PointerDown, start));
  frames.push_back(Pointer(T::PointerMove, start));
  engine::Vec2 end = start;
  // At least one step, which also avoids dividing by zero.
  const int n = shape.dragFrames < 1 ? 1 : shape.dragFrames;
  for (int i = 1; i <= n; ++i) {
    engine::Vec3 p = screenAt(length * static_cast<float>(i) / static_cast<float>(n));
    end = {p.x, p.y};
    frames.push_back(Pointer(T::PointerMove, end));
  }
  frames.push_back(Pointer(T::PointerUp, end));
  return frames;
}

std::vector<engine::InputEvent> TapGesture(engine::Vec2 point) {
  return {Pointer(engine::InputEventType::PointerDown, point), Pointer(engine::InputEventType::PointerUp, point)};
}

}  // namespace game::autoplay
