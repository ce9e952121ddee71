/*
 * Picks the main camera, converts points between world, viewport and screen space, and builds rays
 * and matrices from the same pose and lens settings. A world point goes through the pose into
 * camera space, then through the projection to viewport coordinates, then to pixels; the reverse
 * conversions undo those steps in the opposite order. The setters hold lens values within limits,
 * and loading, which writes the fields directly, passes them through the setters afterwards.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/field_archive.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {
// Depth used for points on the camera plane, where the projection is undefined: they land far
// outside the view instead of producing infinities.
constexpr float kMinDepth = 1e-7f;

// Keeps the sign, so a point just behind the camera still mirrors: -1e-9 becomes -1e-7, while
// exactly 0 counts as in front.
float SafeDepth(float z) {
  if (std::fabs(z) >= kMinDepth) return z;
  return z < 0 ? -kMinDepth : kMinDepth;
}
}  // namespace

namespace {
// Keys the main camera's remembered answer among the world's find answers.
struct MainCameraQuery {};
// Shared by the remembered answer and the fresh search, so both accept a camera on the same terms.
bool TakesMain(const Camera& cam) {
  return cam.IsAlive() && cam.IsActiveAndEnabled() && cam.gameObject().CompareTag("MainCamera");
}
}  // namespace

Camera* Camera::Main() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  World& world = e->world();
  // Asked several times a frame (input, culling, camera brains) while cameras rarely change:
  // the answer holds while the world's structure does (active and enabled flags, tags, order
  // and components all count there). One that stopped qualifying otherwise is searched again.
  detail::FindMemo& memo = world.FindMemoFor(typeid(MainCameraQuery));
  if (memo.version == world.StructureVersion()) {
    // "No main camera" is remembered too: an empty answer at the current version skips the search.
    if (!memo.typed) return nullptr;
    // The handle is asked first because the raw typed pointer may only be followed while the
    // component still exists.
    if (Component* c = memo.found.Get(); c && TakesMain(*static_cast<Camera*>(memo.typed))) return static_cast<Camera*>(memo.typed);
  }
  Camera* found = nullptr;
  // The callback returns true to go on to the next object and false to stop, so the first match
  // wins.
  world.ForEachObjectIn(true, [&](GameObject& go) {
    if (!go.CompareTag("MainCamera")) return true;
    for (auto& c : go.Components()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      if (cam && TakesMain(*cam)) {
        found = cam;
        return false;
      }
    }
    return true;
  });
  detail::FindMemo& fresh = world.FindMemoFor(typeid(MainCameraQuery));
  fresh.version = world.StructureVersion();
  fresh.found = found;
  fresh.typed = found;
  return found;
}

void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f); }

// The remembered angle starts as NaN, which equals nothing, so the first call always computes. At
// 60 degrees the result is tan(30°), about 0.577.
float Camera::TanHalfFov() const {
  // Kept for the angle it was computed from: projections run many times a frame, the angle
  // changes seldom (and is also written by loading).
  if (!(tanHalfFovOf_ == fieldOfView_)) {
    tanHalfFov_ = std::tan(fieldOfView_ * 0.5f * kDeg2Rad);
    tanHalfFovOf_ = fieldOfView_;
  }
  return tanHalfFov_;
}
void Camera::SetOrthographicSize(float size) { orthographicSize_ = std::max(size, 1e-4f); }
void Camera::SetNearClipPlane(float d) {
  near_ = std::max(d, 1e-4f);
  // Raising near past far pushes far along: near 2000 with far 1000 gives far of about 2000.001,
  // so far - near stays usable as a divisor.
  if (far_ <= near_) far_ = near_ + 1e-3f;
}
void Camera::SetFarClipPlane(float d) { far_ = std::max(d, near_ + 1e-3f); }
void Camera::SetViewportRect(Rect r) {
  // Clips the edges rather than the size: x -0.5 with width 1 spans -0.5 to 0.5, which becomes x 0
  // and width 0.5. A rectangle wholly off screen ends with zero size.
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  rect_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Camera::Sanitize() {
  SetFieldOfView(fieldOfView_);
  SetOrthographicSize(orthographicSize_);
  // Near goes before far, because the lower limit of far is measured from the near value already
  // corrected.
  SetNearClipPlane(near_);
  SetFarClipPlane(far_);
  SetViewportRect(rect_);
}

Rect Camera::PixelRect() const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::Aspect() const {
  Rect p = PixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

// Divides by the half extents of the view at the point's depth, then maps -1..1 to 0..1. With
// orthographic size 5, a local y of 5 gives 0.5 + 0.5 = 1, the top edge.
Vec3 Camera::CameraToViewport(Vec3 local) const {
  float halfH, halfW;
  float depth = local.z;
  if (orthographic_) {
    halfH = orthographicSize_;
    halfW = halfH * Aspect();
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, depth};
  }
  float t = TanHalfFov();
  float d = SafeDepth(depth);
  halfH = t * d;
  halfW = halfH * Aspect();
  // The true depth is returned, not the adjusted divisor, so z still tells how far away the point
  // is.
  return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, depth};
}

// Reverses CameraToViewport by scaling the offset from the centre: with orthographic size 5, y = 1
// gives (1 - 0.5) * 2 * 5 = 5. In perspective the extents grow with z, so z = 0 collapses every
// point onto the camera.
Vec3 Camera::ViewportToCamera(Vec3 v) const {
  float halfH = orthographic_ ? orthographicSize_ : TanHalfFov() * v.z;
  float halfW = halfH * Aspect();
  return {(v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z};
}

void Camera::WorldPose(Vec3& position, Quat& rotation) const {
  position = placement_.Position(transform());
  rotation = placement_.Rotation(transform());
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 position;
  Quat rotation;
  WorldPose(position, rotation);
  // Subtracting the position before undoing the rotation reverses the order used in
  // ViewportToWorldPoint; the two must stay matched.
  Vec3 local = rotation.Inverse() * (world - position);
  return CameraToViewport(local);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  Vec3 position;
  Quat rotation;
  WorldPose(position, rotation);
  return position + rotation * ViewportToCamera(viewport);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  Rect p = PixelRect();
  // A viewport with no width or height yields 0 on that axis instead of dividing by zero.
  return {p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  Rect p = PixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
  Vec3 position;
  Quat rotation;
  WorldPose(position, rotation);
  Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, near_});
  // In perspective the near-plane point lies at least 1e-4 in front of the camera, which gives the
  // difference a direction. Orthographic rays are parallel, so they take the forward axis instead.
  Vec3 dir = orthographic_ ? rotation * Vec3::Forward() : (origin - position).Normalized();
  return {origin, dir.Normalized()};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Mat4 Camera::WorldToCameraMatrix() const {
  Vec3 position;
  Quat rotation;
  WorldPose(position, rotation);
  // Unit scale makes this the inverse of the same pose the point conversions use.
  return Mat4::TRS(position, rotation, Vec3::One()).Inverse();
}

// The first index is the column, so m[3] holds the translation. In perspective, depth n gives z =
// ((f + n)n - 2fn) / (f - n) = -n, and dividing by w = n gives -1; depth f gives +1.
Mat4 Camera::ProjectionMatrix() const {
  Mat4 p;
  float n = near_, f = far_;
  if (orthographic_) {
    float halfH = orthographicSize_, halfW = halfH * Aspect();
    p.m[0][0] = 1.0f / halfW;
    p.m[1][1] = 1.0f / halfH;
    p.m[2][2] = 2.0f / (f - n);
    p.m[3][2] = -(f + n) / (f - n);
    p.m[3][3] = 1;
    return p;
  }
  float cot = 1.0f / TanHalfFov();
  p.m[0][0] = cot / Aspect();
  p.m[1][1] = cot;
  p.m[2][2] = (f + n) / (f - n);
  p.m[3][2] = -2.0f * f * n / (f - n);
  p.m[2][3] = 1;  // w = depth
  p.m[3][3] = 0;
  return p;
}

void Camera::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("fieldOfView", fieldOfView_);
  a("orthographic", orthographic_);
  a("orthographicSize", orthographicSize_);
  a("nearClipPlane", near_);
  a("farClipPlane", far_);
  a("rect", rect_);
  a("backgroundColor", backgroundColor_);
  a("depth", depth_);
  // Runs only after every field is read, since the near and far limits depend on each other.
  if (a.Reading()) Sanitize();
}

}  // namespace engine
