#pragma once
// Draws the engine's debug lines (engine/render/debug_draw.h) as strips a few pixels wide, seen
// through the main camera, over the whole frame: they are a debugging aid and must not hide
// behind meshes or UI.

#include <vector>

#include "backends/gl/detail/gl.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
struct DebugLine;
}  // namespace engine

namespace backends::gl::detail {

class DebugLinePass {
 public:
  /// Builds the pass's program and buffers in the current GL context; throws std::runtime_error
  /// when the program does not build.
  DebugLinePass();

  /// Draws `lines` seen by `camera` into its pixel rectangle, `widthPx` pixels wide, then
  /// restores the viewport to the whole `screenW` × `screenH` screen. Nothing for no lines.
  void Draw(const engine::Camera& camera, const std::vector<engine::DebugLine>& lines, int screenW, int screenH,
            float widthPx = 2.0f);

 private:
  Program program_;
  VertexArray vao_;
  Buffer vbo_;
  std::vector<float> vertices_;  // kept between frames
};

/// The part of the clip-space segment a–b in front of the near plane (z ≥ −w); false when none is.
bool ClipToNearPlane(engine::Vec4& a, engine::Vec4& b);

}  // namespace backends::gl::detail
