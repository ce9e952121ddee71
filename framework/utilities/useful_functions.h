#pragma once
// Geometry, camera and display helpers of the framework: curve points, ballistic launches, value
// mapping, month names, percentages, screen/world conversions and point layouts. The cached main
// camera is the only state. Angles in degrees; rounding sends exact halves to the even neighbour.
//
// [SECTION] Camera and screen
// [SECTION] Curves and projectiles
// [SECTION] Numbers and text
// [SECTION] Point layouts

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Camera;
class Canvas;
class LineRenderer;
class Rigidbody;
class Transform;
}  // namespace engine

class UsefulFunctions {
 public:
  UsefulFunctions() = delete;

  // ---- [SECTION] Camera and screen -----------------------------------------------------------
  /// The scene's main camera, cached; looked up again when the cache is empty or its camera was
  /// destroyed. nullptr when the scene has none.
  static engine::Camera* MainCamera();
  /// Where the ray from the camera (the main camera when none) through a screen point (pixels)
  /// meets the plane z = 0; the ray's origin when the ray runs parallel to it; (0, 0, 0) without
  /// a camera.
  static engine::Vec3 GetWorldPositionFromUI_Perspective(engine::Vec3 screenPosition, engine::Camera* worldCamera = nullptr);
  /// The hit point of a physics ray cast of unlimited length from `camera` through the pointer;
  /// (0, 0, 0) when nothing is hit.
  static engine::Vec3 GetMouseWorldPosition3D(engine::Camera& camera);
  /// Unit vector from `fromPosition` to GetMouseWorldPosition3D (main camera when none); zero
  /// without a camera.
  static engine::Vec3 GetDirToMouseWorld(engine::Vec3 fromPosition, engine::Camera* camera = nullptr);
  /// True when the point's viewport coordinates (main camera when none) lie strictly inside
  /// (0, 1) on both axes and in front of the camera; false without a camera.
  static bool IsPositionInsideCamera(engine::Vec3 posTarget, engine::Camera* cam = nullptr);
  /// The object's position seen by the main camera, in the canvas' units about its centre:
  /// (vx·w − w/2, vy·h − h/2) with (w, h) the canvas rectangle's size; (0, 0) without a camera.
  static engine::Vec2 WorldToCanvasPosition(const engine::Transform& t, const engine::Canvas& c);

  // ---- [SECTION] Curves and projectiles ------------------------------------------------------
  /// Quadratic Bézier point (1−t)²·p0 + 2(1−t)t·p1 + t²·p2.
  static engine::Vec3 GetQuadraticCurvePoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
  /// Replaces the body's velocity with the ballistic one that rises `maxHeight` metres above its
  /// position and lands on `targetPos` under the world's gravity. maxHeight must be positive and
  /// at least the rise to the target (otherwise the velocity is not a number).
  static void ObliqueLaunch(engine::Rigidbody& rb, engine::Vec3 targetPos, float maxHeight);
  /// Fills `lineRenderer` with resolution + 1 points of that arc from the object's position.
  static void DrawObliquePath(const engine::Transform& transform, engine::Vec3 targetPos, float maxHeight,
                              engine::LineRenderer& lineRenderer, int resolution = 10);

  // ---- [SECTION] Numbers and text -------------------------------------------------------------
  /// (value − min1)·(max2 − min2)/(max1 − min1) + min2, not clamped.
  static float Map(float value, float min1, float max1, float min2, float max2);
  /// Month of a zero-based index: 1 → "February" … 11 → "December"; 0 and anything outside 1–11 → "January".
  static std::string GetMonthName(int month);
  /// The first three letters of GetMonthName.
  static std::string GetMonthNameShort(int month);
  /// Red (0) through yellow (0.5) to green (1): (1, 2v, 0, 1) up to 0.5, then (1 − 2(v − 0.5), 1, 0, 1).
  static engine::Color GetRedGreenColor(float value);
  /// f·100 rounded, in decimal, followed by "%" when includeSign.
  static std::string GetPercentString(float f, bool includeSign = true);
  /// 0 < a < 1.
  static bool Is01(float a) { return a > 0 && a < 1; }
  /// (cos a, sin a, 0) for a whole number of degrees.
  static engine::Vec3 GetVectorFromAngle(int angle) { return GetVectorFromAngle(static_cast<float>(angle)); }
  /// (cos a, sin a, 0).
  static engine::Vec3 GetVectorFromAngle(float angle);

  // ---- [SECTION] Point layouts ----------------------------------------------------------------
  /// `positionCount` points at `distance` around `position`, starting straight up and turning
  /// about z in steps of 360 / positionCount whole degrees; empty for a count of 0 or less.
  static std::vector<engine::Vec3> GetPositionListAround(engine::Vec3 position, float distance, int positionCount);
  /// The same ring, its first point along `direction`.
  static std::vector<engine::Vec3> GetPositionListAround(engine::Vec3 position, float distance, int positionCount,
                                                         engine::Vec3 direction);
  /// Concentric rings: ring k (from 1) at k·ringDistance with ringPositionCount[k−1] points.
  static std::vector<engine::Vec3> GetPositionListAround(engine::Vec3 position, float ringDistance,
                                                         const std::vector<int>& ringPositionCount);
  /// Ring k at ringDistance[k] with ringPositionCount[k] points; as many rings as both lists cover.
  static std::vector<engine::Vec3> GetPositionListAround(engine::Vec3 position, const std::vector<float>& ringDistance,
                                                         const std::vector<int>& ringPositionCount);
  /// position + i·distancePerPosition·normalised(direction), i = 0 … positionCount − 1.
  static std::vector<engine::Vec3> GetPositionListAlongDirection(engine::Vec3 position, engine::Vec3 direction,
                                                                 float distancePerPosition, int positionCount);
  /// Evenly spaced points on a segment: with includeStart from the start itself to the end
  /// (spacing L / (count − 1), at least 2 points), else from one step after the start to the end
  /// (spacing L / count).
  static std::vector<engine::Vec3> GetPositionListAlongAxis(engine::Vec3 positionStart, engine::Vec3 positionEnd,
                                                            int positionCount, bool includeStart = false);
};
