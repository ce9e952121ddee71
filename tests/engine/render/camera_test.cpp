// Camera conversions: round trips between world, screen and viewport space for perspective and
// orthographic cameras, the edges of the view, points behind the camera, screen rays, the
// projection matrix, and which camera is the main one.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::Camera;
using engine::Quat;
using engine::Rect;
using engine::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// As the tests below work it out, fov is the full vertical angle in degrees and size is half the
// view height in world units. The viewport is x, y, width and height as fractions of the screen.
struct CameraSetup {
  const char* name;
  Vec3 position;
  Vec3 euler;
  bool orthographic;
  float fov;
  float size;
  Rect viewport;
};

// Tests pick entries by index and rely on their properties, such as a full-screen viewport or a
// camera at the origin, so add new ones at the end.
const CameraSetup kSetups[] = {
    {"perspective at origin", {0, 0, 0}, {0, 0, 0}, false, 60, 5, {0, 0, 1, 1}},
    {"perspective tilted down over the board", {0, 12, -8}, {55, 0, 0}, false, 40, 5, {0, 0, 1, 1}},
    {"perspective turned and rolled", {3, -2, 7}, {-10, 135, 25}, false, 90, 5, {0, 0, 1, 1}},
    {"perspective in the right half of the screen", {1, 1, 1}, {0, 30, 0}, false, 60, 5, {0.5f, 0, 0.5f, 1}},
    {"orthographic at origin", {0, 0, 0}, {0, 0, 0}, true, 60, 5, {0, 0, 1, 1}},
    {"orthographic looking down", {0, 20, 0}, {90, 0, 0}, true, 60, 7.5f, {0, 0, 1, 1}},
    {"orthographic in a corner viewport", {-4, 2, 3}, {10, -60, 5}, true, 60, 2, {0.25f, 0.5f, 0.5f, 0.25f}},
};

// Points given relative to the camera (x right, y up, z depth); some are behind it.
const Vec3 kLocalPoints[] = {{0, 0, 5}, {2, -1, 10}, {-3, 4, 50}, {0.1f, 0.1f, 0.31f}, {40, -30, 900}, {1, 2, -5}};

class CameraTest : public engine_test::EngineTest {
 protected:
  Camera* MakeCamera(const CameraSetup& s, const char* tag = "MainCamera") {
    auto* go = World().CreateObject(s.name);
    go->SetTag(tag);
    go->transform().SetPosition(s.position);
    go->transform().SetRotation(Quat::Euler(s.euler));
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(s.orthographic);
    cam->SetFieldOfView(s.fov);
    cam->SetOrthographicSize(s.size);
    cam->SetViewportRect(s.viewport);
    return cam;
  }
  // Places a camera-space point in the world from position and rotation alone. It uses none of the
  // camera's conversions, so it can serve as an independent reference for them.
  Vec3 WorldOf(const Camera& cam, Vec3 local) {
    return cam.transform().Position() + cam.transform().Rotation() * local;
  }
};

TEST_F(CameraTest, WorldScreenAndViewportRoundTrips) {
  for (const auto& setup : kSetups) {
    Camera* cam = MakeCamera(setup);
    for (Vec3 local : kLocalPoints) {
      Vec3 world = WorldOf(*cam, local);
      std::string what = std::string(setup.name) + " at local (" + std::to_string(local.x) + ", " + std::to_string(local.y) +
                         ", " + std::to_string(local.z) + ")";
      // Float error grows with the size of the coordinates, so the tolerance does too: about 0.9
      // for the point at depth 900, and never less than 0.001.
      float tolerance = 1e-3f * std::max(1.0f, world.Length());
      Vec3 screen = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, local.z, tolerance) << what << ": screen z is the depth";
      ExpectNear(cam->ScreenToWorldPoint(screen), world, tolerance, what + " via screen");
      Vec3 viewport = cam->WorldToViewportPoint(world);
      ExpectNear(cam->ViewportToWorldPoint(viewport), world, tolerance, what + " via viewport");
      ExpectNear(cam->ScreenToViewportPoint(screen), viewport, 1e-4f, what + " screen → viewport");
      ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 1e-2f, what + " viewport → screen");
    }
    // Remove this camera at once, so that setups do not pile up in the world during the loop.
    engine::World().DestroyImmediate(cam->gameObject());
  }
}

// The conversions keep the camera's world placement between calls: moving, turning or
// reparenting the camera, or moving a parent, must show in the very next conversion.
TEST_F(CameraTest, ConversionsFollowEveryMoveOfTheCameraAndItsParents) {
  Camera* cam = MakeCamera(kSetups[1]);
  engine::GameObject* rig = World().CreateObject("Rig");
  engine::GameObject* base = World().CreateObject("Base");
  rig->transform().SetParent(&base->transform());
  // A point fixed in the camera's own space has the same viewport point wherever the camera is.
  const Vec3 local{0.5f, -0.25f, 6};
  // Taken once, before any move. Every later check compares against this value.
  const Vec3 viewport = cam->WorldToViewportPoint(WorldOf(*cam, local));
  auto check = [&](const std::string& after) {
    const Vec3 world = WorldOf(*cam, local);  // from the transform itself, nothing kept
    ExpectNear(cam->WorldToViewportPoint(world), viewport, 1e-4f, after);
    ExpectNear(cam->ViewportToWorldPoint(viewport), world, 1e-3f, after + ": back to the world");
    const engine::Ray ray = cam->ViewportPointToRay(viewport);
    // Walk along the ray by the straight distance to the point. This lands on the point only if
    // the direction has length one and the ray really passes through it.
    const Vec3 along = ray.origin + ray.direction * (world - ray.origin).Length();
    ExpectNear(along, world, 1e-3f, after + ": ray");
  };
  check("at first");
  cam->transform().SetPosition({3, 1, -2});
  check("moved");
  cam->transform().SetRotation(Quat::Euler(10, 40, 0));
  check("turned");
  cam->transform().SetParent(&rig->transform(), false);
  check("reparented");
  // The camera now hangs below Rig, which hangs below Base. This move and the next leave the
  // camera's own transform untouched, so the change has to reach it through its parents.
  base->transform().SetPosition({-4, 2, 7});
  check("grandparent moved");
  rig->transform().SetLocalRotation(Quat::Euler(0, -30, 5));
  check("parent turned");
}

TEST_F(CameraTest, PerspectiveViewportEdgesCentreAndPointsBehind) {
  Camera* cam = MakeCamera(kSetups[0]);
  // The field of view is 60 degrees, so half of it is 30: tan(30°) * 10 is about 5.77. The width
  // follows from the 1125 by 2436 screen, giving about 2.67.
  const float h = std::tan(30.0f * engine::kDeg2Rad) * 10.0f;  // half height of the view at depth 10
  const float w = h * 1125.0f / 2436.0f;
  struct Case {
    const char* name;
    Vec3 world;
    Vec3 viewport;
  } cases[] = {
      {"centre", {0, 0, 10}, {0.5f, 0.5f, 10}},
      {"bottom-left corner", {-w, -h, 10}, {0, 0, 10}},
      {"top-right corner", {w, h, 10}, {1, 1, 10}},
      {"top-left corner", {-w, h, 10}, {0, 1, 10}},
      {"bottom-right corner", {w, -h, 10}, {1, 0, 10}},
      {"top edge, twice as deep", {0, 2 * h, 20}, {0.5f, 1, 20}},
      {"straight behind", {0, 0, -10}, {0.5f, 0.5f, -10}},
      {"behind, right of the axis: mirrored to the left edge", {w, 0, -10}, {0, 0.5f, -10}},
      {"behind, above the axis: mirrored to the bottom edge", {0, h, -10}, {0.5f, 0, -10}},
  };
  // The division keeps the sign of the depth. For (w, 0, -10) the horizontal position is -1
  // instead of 1, which maps to (-1 + 1) / 2 = 0, while z stays -10.
  for (const auto& c : cases) ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, 1e-4f, c.name);

  // Screen corners are the viewport corners in pixels.
  ExpectNear(cam->WorldToScreenPoint({-w, -h, 10}), {0, 0, 10}, 0.05f, "bottom-left pixel");
  ExpectNear(cam->WorldToScreenPoint({w, h, 10}), {1125, 2436, 10}, 0.05f, "top-right pixel");

  // A point on the camera plane has no projection; it must land outside the view, not be NaN.
  Vec3 onPlane = cam->WorldToViewportPoint({1, 0, 0});
  EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y));
  // More than one whole viewport width from the centre, so x is below -0.5 or above 1.5.
  EXPECT_GT(std::fabs(onPlane.x - 0.5f), 1.0f);
}

TEST_F(CameraTest, OrthographicViewportIgnoresDepth) {
  Camera* cam = MakeCamera(kSetups[4]);
  // The size of 5 is the half height, so the half width is 5 * 1125 / 2436, about 2.31, at any
  // depth.
  const float w = 5.0f * 1125.0f / 2436.0f;
  for (float depth : {0.3f, 3.0f, 300.0f}) {
    ExpectNear(cam->WorldToViewportPoint({0, 5, depth}), {0.5f, 1, depth}, 1e-4f, "top edge");
    ExpectNear(cam->WorldToViewportPoint({-w, -5, depth}), {0, 0, depth}, 1e-4f, "bottom-left");
    ExpectNear(cam->WorldToViewportPoint({w, 0, depth}), {1, 0.5f, depth}, 1e-4f, "right edge");
  }
}

TEST_F(CameraTest, ViewportRectMapsToItsPixels) {
  Camera* cam = MakeCamera(kSetups[3]);
  Rect px = cam->PixelRect();
  // The viewport starts at half the screen and is half as wide: 0.5 * 1125 = 562.5 for both x and
  // width.
  EXPECT_FLOAT_EQ(px.x, 562.5f);
  EXPECT_FLOAT_EQ(px.width, 562.5f);
  EXPECT_FLOAT_EQ(px.height, 2436.0f);
  EXPECT_NEAR(cam->Aspect(), 562.5f / 2436.0f, 1e-6f);
  // The rectangle's offset counts too: 562.5 + 0.5 * 562.5 = 843.75 across and 0.5 * 2436 = 1218
  // up. The depth passes through unchanged.
  Vec3 centre = cam->ViewportToScreenPoint({0.5f, 0.5f, 4});
  ExpectNear(centre, {843.75f, 1218, 4}, 1e-3f, "viewport centre in pixels");
  ExpectNear(cam->WorldToScreenPoint(WorldOf(*cam, {0, 0, 4})), centre, 0.01f, "a point on the axis");
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
  // The last point has a z of 123, yet its ray must start on the near plane like the others: z
  // plays no part in a screen ray.
  const Vec3 screens[] = {{562.5f, 1218, 0}, {0, 0, 0}, {1125, 2436, 0}, {100, 2000, 0}, {1000, 50, 123}};
  // These setups all fill the screen, so (562.5, 1218) is the centre of their view, as the centre
  // ray check needs.
  for (int setupIndex : {1, 2, 5}) {
    const CameraSetup& setup = kSetups[setupIndex];
    Camera* cam = MakeCamera(setup);
    for (Vec3 s : screens) {
      std::string what = std::string(setup.name) + " at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")";
      engine::Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f) << what;
      EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->NearClipPlane(), 1e-4f) << what;
      Vec3 far = cam->ScreenToWorldPoint({s.x, s.y, 30});
      // Project the point onto the ray instead of assuming a distance of 30, because the ray
      // starts at the near plane and runs at a slant away from the centre. What the next check
      // measures is how far the ray misses the point.
      float along = engine::Dot(far - ray.origin, ray.direction);
      ExpectNear(ray.origin + ray.direction * along, far, 2e-3f, what + ": the ray meets the point at depth 30");
      if (setup.orthographic) ExpectNear(ray.direction, cam->transform().Forward(), 1e-5f, what + ": along forward");
    }
    // The screen centre looks straight ahead.
    ExpectNear(cam->ScreenPointToRay({562.5f, 1218, 0}).direction, cam->transform().Forward(), 1e-4f,
               std::string(setup.name) + ": centre ray");
    engine::World().DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheViewport) {
  for (int setupIndex : {1, 2, 4, 6}) {
    const CameraSetup& setup = kSetups[setupIndex];
    Camera* cam = MakeCamera(setup);
    // Set before the matrix is built, and chosen so that the test points at depth 0.5 and 200 lie
    // exactly on the two planes.
    cam->SetNearClipPlane(0.5f);
    cam->SetFarClipPlane(200);
    // Read right to left: world to camera space first, then the projection.
    engine::Mat4 vp = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
    for (Vec3 local : {Vec3{0, 0, 5}, Vec3{2, -1, 10}, Vec3{-3, 4, 50}, Vec3{1, 1, 0.5f}, Vec3{-1, 2, 200}}) {
      Vec3 world = WorldOf(*cam, local);
      Vec3 ndc = vp.MultiplyPoint(world);
      Vec3 v = cam->WorldToViewportPoint(world);
      std::string what = std::string(setup.name) + " depth " + std::to_string(local.z);
      // Normalized device coordinates run from -1 to 1 and the viewport from 0 to 1, so 0 becomes
      // 0.5. Both are relative to the camera's own rectangle, so the corner viewport of setup 6
      // needs no extra offset.
      EXPECT_NEAR((ndc.x + 1) * 0.5f, v.x, 1e-4f) << what;
      EXPECT_NEAR((ndc.y + 1) * 0.5f, v.y, 1e-4f) << what;
      // Comparing floats for equality works here because the depth is copied unchanged from the
      // list above.
      if (local.z == 0.5f) EXPECT_NEAR(ndc.z, -1, 1e-4f) << what << ": near plane";
      if (local.z == 200) EXPECT_NEAR(ndc.z, 1, 1e-3f) << what << ": far plane";
    }
    engine::World().DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, MainCameraIsTheFirstActiveEnabledTaggedOne) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* untagged = MakeCamera(kSetups[0], "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr) << "a camera without the tag is never the main one";
  // Both cameras carry the tag, so only their order decides, and the earlier one wins.
  Camera* first = MakeCamera(kSetups[1]);
  Camera* second = MakeCamera(kSetups[2]);
  EXPECT_EQ(Camera::Main(), first);
  // Disabling the component and deactivating its object are separate ways to drop out. Each is
  // tried alone and undone, so that neither hides a failure of the other.
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  first->SetEnabled(true);
  first->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), second);
  first->gameObject().SetActive(true);
  engine::Destroy(first->gameObject());
  Step();
  EXPECT_EQ(Camera::Main(), second);
  // The answer is remembered between calls: a change of tag alone must still be seen.
  untagged->gameObject().SetTag("MainCamera");
  // This object was created before second, so once tagged it takes over although second is still a
  // valid answer.
  EXPECT_EQ(Camera::Main(), untagged) << "now tagged, and first in the hierarchy";
  untagged->gameObject().SetTag("Untagged");
  EXPECT_EQ(Camera::Main(), second);
  second->gameObject().SetTag("Other");
  EXPECT_EQ(Camera::Main(), nullptr);
}

class SmallScreenCameraTest : public engine_test::EngineTest {
 protected:
  SmallScreenCameraTest() : EngineTest(std::filesystem::path(BOLT_SOURCE_DIR) / "tests/engine/render/fixtures", 1000, 500) {}
};

TEST_F(SmallScreenCameraTest, ScreenSizeComesFromTheEngine) {
  auto* cam = World().CreateObject("Cam")->AddComponent<Camera>();
  // 1000 / 500 = 2, with the viewport left at its default of the full screen.
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
  ExpectNear(cam->ViewportToScreenPoint({1, 1, 0}), {1000, 500, 0}, 1e-4f, "top-right pixel");
}

TEST_F(CameraTest, FieldsAreKeptInRange) {
  auto* cam = World().CreateObject("Cam")->AddComponent<Camera>();
  // Out-of-range angles are pulled into range. At 0 degrees the view would have no height, and at
  // 180 the tangent of the half angle has no finite value.
  cam->SetFieldOfView(0);
  EXPECT_GT(cam->FieldOfView(), 0);
  cam->SetFieldOfView(500);
  EXPECT_LE(cam->FieldOfView(), 179);
  cam->SetNearClipPlane(-1);
  EXPECT_GT(cam->NearClipPlane(), 0);
  // A far plane at or before the near one would leave no depth range to project, so the setter
  // keeps it beyond.
  cam->SetFarClipPlane(cam->NearClipPlane() / 2);
  EXPECT_GT(cam->FarClipPlane(), cam->NearClipPlane());
  // The rectangle is cut at the screen's edges, not shifted. Across, 0.8 to 1.3 ends at 1 and
  // leaves a width of 0.2; upwards, -0.5 to 0.5 starts at 0 and leaves a height of 0.5.
  cam->SetViewportRect({0.8f, -0.5f, 0.5f, 1});
  Rect r = cam->ViewportRect();
  EXPECT_FLOAT_EQ(r.x, 0.8f);
  EXPECT_NEAR(r.width, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_FLOAT_EQ(r.height, 0.5f);
}

}  // namespace
