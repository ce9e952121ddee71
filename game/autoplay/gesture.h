#pragma once
// The pointer gesture that makes one board move: press on the piece, drag along the ground in
// the move's direction over a few frames, release. Screen pixels from the bottom-left corner.

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_source.h"

namespace engine {
class Camera;
}

namespace game::autoplay {

struct GestureShape {
  float dragMetres = 1.0f;     ///< preferred drag on the ground
  float minDragMetres = 0.5f;  ///< shortest drag tried to keep the pointer on the screen
  int dragFrames = 4;          ///< frames the drag is spread over
};

/// One pointer event per frame: down on `pressPoint` (world), a held frame there (the drag's
/// start on the ground), `dragFrames` moves along the ground plane y = 0 in `direction` (a
/// unit board axis), and the release where the drag ended. The drag is shortened (not below
/// minDragMetres) while its end would leave the `screen` (width, height in pixels). nullopt when
/// the point is behind the camera or the camera does not look down at the ground.
std::optional<std::vector<engine::InputEvent>> MoveGesture(const engine::Camera& camera, engine::Vec3 pressPoint,
                                                           engine::Vec3 direction, engine::Vec2 screen,
                                                           const GestureShape& shape = {});

/// Down then up at one screen point, in consecutive frames.
std::vector<engine::InputEvent> TapGesture(engine::Vec2 point);

}  // namespace game::autoplay
