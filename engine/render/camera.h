#pragma once
// Cameras and the conversions between world, viewport and screen space.
//
// Conventions: left-handed world (x right, y up, z forward); a camera looks along its own +z
// with +y up. Screen points are pixels from the bottom-left corner of the screen; viewport
// points are 0..1 across the camera's viewport rectangle, (0, 0) bottom-left. The z of a
// screen or viewport point is the depth: the distance in world units from the camera along its
// view direction (negative behind it). The screen is engine::Screen::Width() × Height().

#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/placement_stamp.h"
#include "engine/render/ray.h"

namespace engine {

class Camera : public Component {
 public:
  /// The main camera: the first active and enabled camera, in hierarchy order, whose object is
  /// tagged "MainCamera"; nullptr when there is none.
  static Camera* Main();

  /// Vertical field of view in degrees (perspective), kept within [0.01, 179].
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  /// Orthographic (parallel) projection instead of perspective.
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool ortho) { orthographic_ = ortho; }
  /// Half the viewport height in world units (orthographic), at least 1e-4.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size);
  /// Clip planes in world units; near is at least 1e-4 and far stays beyond near.
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance);
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float distance);
  /// Viewport rectangle in normalised screen coordinates (default the whole screen); clipped to 0..1.
  Rect ViewportRect() const { return rect_; }
  void SetViewportRect(Rect r);
  /// Colour the viewport is cleared to before drawing.
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  /// Cameras draw in increasing depth; a higher depth draws over a lower one.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }

  /// The viewport in screen pixels.
  Rect PixelRect() const;
  /// Viewport width over height (1 when the viewport has no height).
  float Aspect() const;

  /// World point → screen pixels; z = depth in world units.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Screen pixels with z = depth in world units → world point.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// World point → viewport (0..1 inside the view); z = depth. A point behind the camera gets
  /// a negative z (its x and y are mirrored through the centre, as the projection does).
  Vec3 WorldToViewportPoint(Vec3 world) const;
  /// Viewport point with z = depth → world point.
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  /// Screen pixels → viewport coordinates; z is kept.
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  /// Viewport coordinates → screen pixels; z is kept.
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  /// Ray from the near clip plane through a screen point (z ignored), unit direction: away from
  /// the camera's position (perspective) or along its forward axis (orthographic).
  Ray ScreenPointToRay(Vec3 screen) const;
  /// As ScreenPointToRay, for a viewport point (z ignored).
  Ray ViewportPointToRay(Vec3 viewport) const;

  /// World → camera space (position and rotation of the transform; its scale is ignored).
  Mat4 WorldToCameraMatrix() const;
  /// Camera space → clip space: x and y in [-w, w] inside the view, z = -w at the near plane and
  /// +w at the far plane, w = depth (perspective) or 1 (orthographic).
  Mat4 ProjectionMatrix() const;

  void Fields(FieldArchive& a) override;

 private:
  // Camera-space point (x, y at depth z) ↔ viewport, without the transform.
  Vec3 CameraToViewport(Vec3 local) const;
  Vec3 ViewportToCamera(Vec3 viewport) const;
  void Sanitize();
  // The transform's world position and rotation, computed again only after it or a parent
  // changed (conversions run many times a frame for a camera that rarely moves).
  void WorldPose(Vec3& position, Quat& rotation) const;
  mutable KeptPlacement placement_;
  // tan(field of view / 2), for the angle in tanHalfFovOf_ (NaN: none yet).
  float TanHalfFov() const;
  mutable float tanHalfFov_ = 0;
  mutable float tanHalfFovOf_ = std::numeric_limits<float>::quiet_NaN();

  float fieldOfView_ = 60;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float near_ = 0.3f;
  float far_ = 1000;
  Rect rect_{0, 0, 1, 1};
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
  float depth_ = 0;
};

}  // namespace engine
