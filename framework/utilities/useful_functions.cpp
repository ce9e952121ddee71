/*
 * Converts between screen, world and canvas positions, computes ballistic arcs, formats small
 * values and lays out points. Camera helpers that accept a null camera resolve it through
 * CameraOrMain, which falls back to the cached handle, and return a neutral value if that also
 * yields nothing. ObliqueLaunch and DrawObliquePath share BallisticLaunch, so a drawn path and a
 * launch with the same inputs agree. The four ring layouts all feed AppendRing, which turns a
 * first direction about z with VectorExtensions. No call has to precede another, as the camera is
 * looked up on first use.
 */
#include "framework/utilities/useful_functions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "framework/utilities/vector_extensions.h"

namespace {
using engine::Vec3;
using Qarv::Vantle::Utilities::VectorExtensions;

// The one cached object of this module (see MainCamera).
engine::Ref<engine::Camera> cachedMainCamera;

// Can still return null when the scene has no main camera, so callers test the result before using
// it.
engine::Camera* CameraOrMain(engine::Camera* cam) { return cam ? cam : UsefulFunctions::MainCamera(); }

// Flight time and launch velocity of the ballistic arc from `start` that peaks `h` above it.
struct Launch {
  // Seconds from launch to landing, the rise and the fall added together.
  float time;
  Vec3 velocity;
};
// Expects a negative g. The first root is the time to rise h, the second the time to fall from the
// peak to the target's height; x and z speeds are then spread evenly over the sum. With g = -10, h
// = 5 and a level target 8 away in x, both roots are 1, so the flight lasts 2 seconds with
// velocity (4, 10, 0).
Launch BallisticLaunch(Vec3 start, Vec3 target, float h, float g) {
  Vec3 d = target - start;
  float t = std::sqrt(-2 * h / g) + std::sqrt(2 * (d.y - h) / g);
  float up = std::sqrt(-2 * g * h);
  return {t, Vec3{d.x / t, up, d.z / t}};
}

// Appends rather than replaces, so several rings can share one list. `first` is scaled as given,
// so its length multiplies the radius.
void AppendRing(std::vector<Vec3>& out, Vec3 position, float distance, int count, Vec3 first) {
  if (count <= 0) return;
  // For example, 7 points step by 51 degrees; the last sits at 306 and leaves a gap of 54.
  int step = 360 / count;  // whole degrees: a count that does not divide 360 leaves a wider last gap
  for (int i = 0; i < count; ++i)
    out.push_back(position + VectorExtensions::ApplyRotationToVector(first, static_cast<float>(i * step)) * distance);
}
}  // namespace

// ---- Camera and screen ------------------------------------------------------------------------

engine::Camera* UsefulFunctions::MainCamera() {
  // A failed lookup leaves the handle empty, so the next call searches again.
  if (!cachedMainCamera) cachedMainCamera = engine::Camera::Main();
  return cachedMainCamera.Get();
}

Vec3 UsefulFunctions::GetWorldPositionFromUI_Perspective(Vec3 screenPosition, engine::Camera* worldCamera) {
  engine::Camera* cam = CameraOrMain(worldCamera);
  if (!cam) return {};
  engine::Ray ray = cam->ScreenPointToRay(screenPosition);
  // A nearly parallel ray would make the division below blow up.
  if (std::fabs(ray.direction.z) < 1e-6f) return ray.origin;
  // Solves origin.z + s * direction.z = 0 for s: an origin at z = -10 with direction z 0.5 gives s
  // = 20.
  return ray.GetPoint(-ray.origin.z / ray.direction.z);
}

// A miss returns the same value as a hit at the world origin, so callers cannot tell them apart.
Vec3 UsefulFunctions::GetMouseWorldPosition3D(engine::Camera& camera) {
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(camera.ScreenPointToRay(engine::Input::MousePosition()), hit)) return hit.point;
  return {};
}

Vec3 UsefulFunctions::GetDirToMouseWorld(Vec3 fromPosition, engine::Camera* camera) {
  engine::Camera* cam = CameraOrMain(camera);
  if (!cam) return {};
  // When the pointer's ray hits nothing, this points towards the world origin.
  return (GetMouseWorldPosition3D(*cam) - fromPosition).Normalized();
}

bool UsefulFunctions::IsPositionInsideCamera(Vec3 posTarget, engine::Camera* cam) {
  engine::Camera* c = CameraOrMain(cam);
  if (!c) return false;
  Vec3 v = c->WorldToViewportPoint(posTarget);
  // The z test matters because a point behind the camera can still project into the 0 to 1 range.
  return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
}

engine::Vec2 UsefulFunctions::WorldToCanvasPosition(const engine::Transform& t, const engine::Canvas& c) {
  engine::Camera* cam = MainCamera();
  const engine::RectTransform* rect = c.gameObject().rectTransform();
  if (!cam) return {};
  Vec3 v = cam->WorldToViewportPoint(t.Position());
  // A canvas object without a rectangle falls back to the canvas' own size.
  engine::Vec2 size = rect ? engine::ui::GetRectSize(*rect) : c.Size();
  // Viewport coordinates start at a corner, so half the size is subtracted to centre them: at
  // width 800, 0.75 becomes 600 - 400 = 200.
  return {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
}

// ---- Curves and projectiles -------------------------------------------------------------------

Vec3 UsefulFunctions::GetQuadraticCurvePoint(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
  // The three weights sum to 1, for example 0.25, 0.5 and 0.25 at t = 0.5. A t outside 0 to 1
  // extrapolates the curve.
  float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

void UsefulFunctions::ObliqueLaunch(engine::Rigidbody& rb, Vec3 targetPos, float maxHeight) {
  // Just the y part of gravity enters the solution, and no drag is accounted for.
  rb.SetVelocity(BallisticLaunch(rb.Position(), targetPos, maxHeight, engine::Physics::Gravity().y).velocity);
}

void UsefulFunctions::DrawObliquePath(const engine::Transform& transform, Vec3 targetPos, float maxHeight,
                                      engine::LineRenderer& lineRenderer, int resolution) {
  Vec3 gravity = engine::Physics::Gravity();
  Vec3 start = transform.Position();
  Launch launch = BallisticLaunch(start, targetPos, maxHeight, gravity.y);
  // A negative resolution counts as 0.
  int n = std::max(resolution, 0);
  std::vector<Vec3> points;
  points.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    // One point at the start when the resolution is 0 (no step to divide the flight by).
    float t = n == 0 ? 0.0f : launch.time * static_cast<float>(i) / static_cast<float>(n);
    // Constant-acceleration motion; at i = n, t is the full flight time, so under purely vertical
    // gravity the last point is the target.
    points.push_back(start + launch.velocity * t + gravity * (0.5f * t * t));
  }
  lineRenderer.SetPositions(std::move(points));
}

// ---- Numbers and text ---------------------------------------------------------------------------

float UsefulFunctions::Map(float value, float min1, float max1, float min2, float max2) {
  // min1 and max1 must differ, or this divides by zero. Reversed ranges work: 2 from 0..10 onto
  // 100..0 gives 80.
  return (value - min1) * (max2 - min2) / (max1 - min1) + min2;
}

std::string UsefulFunctions::GetMonthName(int month) {
  static constexpr std::array<const char*, 12> kNames = {"January", "February", "March",     "April",   "May",      "June",
                                                         "July",    "August",   "September", "October", "November", "December"};
  return kNames[month >= 1 && month <= 11 ? month : 0];
}

std::string UsefulFunctions::GetMonthNameShort(int month) { return GetMonthName(month).substr(0, 3); }

engine::Color UsefulFunctions::GetRedGreenColor(float value) {
  // Both branches give yellow at 0.5, so the colour has no jump. Values outside 0 to 1 push a
  // channel out of range, as nothing is clamped.
  if (value <= 0.5f) return {1, 2 * value, 0, 1};
  return {1 - 2 * (value - 0.5f), 1, 0, 1};
}

std::string UsefulFunctions::GetPercentString(float f, bool includeSign) {
  // Under the default rounding mode 0.125 gives 12.5 and then "12", while 0.375 gives 37.5 and
  // then "38".
  std::string digits = std::to_string(static_cast<long long>(std::nearbyint(f * 100)));
  return includeSign ? digits + "%" : digits;
}

Vec3 UsefulFunctions::GetVectorFromAngle(float angle) {
  float r = angle * engine::kDeg2Rad;
  return {std::cos(r), std::sin(r), 0};
}

// ---- Point layouts ------------------------------------------------------------------------------

std::vector<Vec3> UsefulFunctions::GetPositionListAround(Vec3 position, float distance, int positionCount) {
  // Four points at distance 2 come out up, left, down and right: (0, 2), (-2, 0), (0, -2), (2, 0)
  // relative to the centre.
  return GetPositionListAround(position, distance, positionCount, Vec3{0, 1, 0});
}

std::vector<Vec3> UsefulFunctions::GetPositionListAround(Vec3 position, float distance, int positionCount, Vec3 direction) {
  std::vector<Vec3> out;
  AppendRing(out, position, distance, positionCount, direction);
  return out;
}

std::vector<Vec3> UsefulFunctions::GetPositionListAround(Vec3 position, float ringDistance, const std::vector<int>& ringPositionCount) {
  std::vector<Vec3> out;
  // The radius factor is k + 1 so the first ring does not collapse onto the centre. A ring with a
  // count of 0 adds no points but still uses up its radius.
  for (size_t k = 0; k < ringPositionCount.size(); ++k)
    AppendRing(out, position, ringDistance * static_cast<float>(k + 1), ringPositionCount[k], Vec3{0, 1, 0});
  return out;
}

std::vector<Vec3> UsefulFunctions::GetPositionListAround(Vec3 position, const std::vector<float>& ringDistance,
                                                         const std::vector<int>& ringPositionCount) {
  std::vector<Vec3> out;
  // Surplus entries in the longer list are ignored, which keeps both indexes in range.
  size_t rings = std::min(ringDistance.size(), ringPositionCount.size());
  for (size_t k = 0; k < rings; ++k) AppendRing(out, position, ringDistance[k], ringPositionCount[k], Vec3{0, 1, 0});
  return out;
}

std::vector<Vec3> UsefulFunctions::GetPositionListAlongDirection(Vec3 position, Vec3 direction, float distancePerPosition,
                                                                 int positionCount) {
  std::vector<Vec3> out;
  // A zero direction normalises to zero, so every point then lands on `position`.
  Vec3 step = direction.Normalized() * distancePerPosition;
  for (int i = 0; i < positionCount; ++i) out.push_back(position + step * static_cast<float>(i));
  return out;
}

std::vector<Vec3> UsefulFunctions::GetPositionListAlongAxis(Vec3 positionStart, Vec3 positionEnd, int positionCount,
                                                            bool includeStart) {
  std::vector<Vec3> out;
  if (positionCount <= 0) return out;
  Vec3 delta = positionEnd - positionStart;
  float length = delta.Length();
  Vec3 dir = delta.Normalized();
  if (includeStart) {
    // With the start included, n points span n - 1 gaps: length 10 with 5 points gives 2.5.
    float spacing = length / static_cast<float>(positionCount - 1);
    for (int i = 0; i < positionCount; ++i) out.push_back(positionStart + dir * (spacing * static_cast<float>(i)));
  } else {
    // Here each point ends one gap, so length 10 with 5 points gives 2, placed at 2, 4, 6, 8 and
    // 10.
    float spacing = length / static_cast<float>(positionCount);
    for (int i = 1; i <= positionCount; ++i) out.push_back(positionStart + dir * (spacing * static_cast<float>(i)));
  }
  return out;
}
