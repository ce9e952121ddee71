// Virtual cameras driving a real camera through its brain, on the virtual clock (0.02 s frames).

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using namespace engine;

class VirtualCameraTest : public engine_test::EngineTest {
 protected:
  VirtualCamera* MakeVcam(const char* name, int32_t priority, Vec3 position, float fov = 60) {
    GameObject* go = World().CreateObject(name);
    go->transform().SetPosition(position);
    auto* v = go->AddComponent<VirtualCamera>();
    v->SetPriority(priority);
    v->fieldOfView = fov;
    return v;
  }
  CameraBrain* MakeBrain(BlendStyle style, float seconds) {
    GameObject* go = World().CreateObject("Main Camera");
    camera = go->AddComponent<Camera>();
    auto* b = go->AddComponent<CameraBrain>();
    b->defaultBlend.style = style;
    b->defaultBlend.time = seconds;
    return b;
  }
  Vec3 CameraPosition() const { return camera->transform().Position(); }
  Camera* camera = nullptr;
};

TEST_F(VirtualCameraTest, HighestPriorityDrivesTheCameraAndTheFirstOneIsTakenWithoutBlend) {
  MakeVcam("Low", 5, {1, 0, 0}, 40);
  auto* high = MakeVcam("High", 20, {0, 3, -4}, 50);
  CameraBrain* brain = MakeBrain(BlendStyle::EaseInOut, 1);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), high);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(Approximately(CameraPosition(), {0, 3, -4}));
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 50);

  // Disabling the driving camera hands over to the next one (with a blend).
  high->SetEnabled(false);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject().Name(), "Low");
  EXPECT_TRUE(brain->IsBlending());
}

TEST_F(VirtualCameraTest, BlendReachesTheNewPoseAfterItsDurationInRealTime) {
  Time::SetTimeScale(0.5f);  // the blend runs on real time: 1 s is still 50 frames
  MakeVcam("A", 10, {0, 0, 0}, 40);
  auto* b = MakeVcam("B", 0, {10, 0, 0}, 60);
  CameraBrain* brain = MakeBrain(BlendStyle::Linear, 1);
  Step();
  b->SetPriority(30);
  Step();  // the switch is seen: the blend starts from where the camera was
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_TRUE(Approximately(CameraPosition(), {0, 0, 0}));
  Step(25);
  EXPECT_NEAR(CameraPosition().x, 5, 1e-3);
  EXPECT_NEAR(camera->FieldOfView(), 50, 1e-3);
  Step(24);
  EXPECT_TRUE(brain->IsBlending());
  Step();
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(Approximately(CameraPosition(), {10, 0, 0}));
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 60);
}

TEST_F(VirtualCameraTest, BlendStyleWeights) {
  struct Case {
    BlendStyle style;
    float atQuarter;
  };
  const Case cases[] = {
      {BlendStyle::Cut, 1},          {BlendStyle::Linear, 0.25f},   {BlendStyle::EaseInOut, 0.15625f},
      {BlendStyle::EaseIn, 0.38268f}, {BlendStyle::EaseOut, 0.07612f}, {BlendStyle::HardIn, 0.578125f},
      {BlendStyle::HardOut, 0.015625f},
  };
  for (const Case& c : cases) {
    BlendDefinition d;
    d.style = c.style;
    SCOPED_TRACE(static_cast<int>(c.style));
    EXPECT_NEAR(d.Weight(0.25f), c.atQuarter, 1e-4);
    EXPECT_NEAR(d.Weight(1.5f), 1, 1e-6);  // clamped
    if (c.style != BlendStyle::Cut) EXPECT_NEAR(d.Weight(-1), 0, 1e-6);
  }
  BlendDefinition custom;
  custom.style = BlendStyle::Custom;
  custom.customCurve = {{0, 0}, {0.5f, 0.9f}, {1, 1}};
  EXPECT_NEAR(custom.Weight(0.25f), 0.45f, 1e-5);
  EXPECT_NEAR(custom.Weight(0.75f), 0.95f, 1e-5);
}

TEST_F(VirtualCameraTest, CutSwitchesAtOnce) {
  MakeVcam("A", 10, {0, 0, 0});
  auto* b = MakeVcam("B", 0, {4, 0, 0});
  CameraBrain* brain = MakeBrain(BlendStyle::Cut, 2);
  Step();
  b->SetPriority(11);
  Step();
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(Approximately(CameraPosition(), {4, 0, 0}));
}

// The brain gives the camera its pose every frame, also when the pose stays the same: a move
// made by other code, or by the camera's parent, is undone at the next frame.
TEST_F(VirtualCameraTest, AStillPoseIsPutBackWhateverElseMovesTheCamera) {
  MakeVcam("A", 10, {1, 2, 3});
  MakeBrain(BlendStyle::Cut, 0);
  Step(2);
  camera->transform().SetPosition({9, 9, 9});
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {1, 2, 3}));
  GameObject* rig = World().CreateObject("Rig");
  camera->transform().SetParent(&rig->transform());
  Step(2);
  rig->transform().SetPosition({5, 0, 0});
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {1, 2, 3}));
}

// What a virtual camera follows is read where it is now: moved itself, moved by its parent, or
// replaced by another target.
TEST_F(VirtualCameraTest, FramingFollowsTheTargetWhereverItsParentsTakeIt) {
  GameObject* carrier = World().CreateObject("Carrier");
  GameObject* target = World().CreateObject("Target");
  target->transform().SetParent(&carrier->transform());
  target->transform().SetLocalPosition({1, 0, 0});
  auto* v = MakeVcam("Follow", 10, {});
  v->transform().SetRotation(Quat::Euler(90, 0, 0));  // looking straight down
  v->follow = &target->transform();
  v->gameObject().AddComponent<CameraFraming>()->cameraDistance = 5;
  MakeBrain(BlendStyle::Cut, 0);
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {1, 5, 0}));
  carrier->transform().SetPosition({0, 0, 4});
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {1, 5, 4}));
  GameObject* other = World().CreateObject("Other");
  other->transform().SetPosition({-3, 0, 0});
  v->follow = &other->transform();
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {-3, 5, 0}));
}

TEST_F(VirtualCameraTest, FramingFollowsAndAimLooksAtTheirTargets) {
  GameObject* target = World().CreateObject("Target");
  target->transform().SetPosition({2, 0, 5});
  auto* v = MakeVcam("Follow", 10, {});
  v->transform().SetRotation(Quat::Euler(90, 0, 0));  // looking straight down
  v->follow = &target->transform();
  auto* framing = v->gameObject().AddComponent<CameraFraming>();
  framing->cameraDistance = 8;
  framing->trackedObjectOffset = {0, 0, 1};
  MakeBrain(BlendStyle::Cut, 0);
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {2, 8, 6}));

  target->transform().SetPosition({-1, 0, 0});
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {-1, 8, 1}));

  // An aim body turns the camera to the aim point, whatever the transform's rotation.
  v->lookAt = &target->transform();
  auto* aim = v->gameObject().AddComponent<CameraAim>();
  aim->trackedObjectOffset = {0, 0, -7};  // 8 down and 8 back from the camera at (-1, 8, 1)
  Step();
  EXPECT_TRUE(Approximately(camera->transform().Forward(), Vec3{0, -1, -1}.Normalized()));
}

TEST_F(VirtualCameraTest, FollowBodiesPlaceAndGroupAimTurnsTheCamera) {
  GameObject* target = World().CreateObject("Target");
  target->transform().SetPosition({2, 0, 5});
  auto* v = MakeVcam("Follow", 10, {});
  v->follow = &target->transform();
  auto* orbit = v->gameObject().AddComponent<CameraOrbitalFollow>();
  orbit->followOffset = {0, 3, -4};
  orbit->heading = 90;  // -z turned towards -x
  MakeBrain(BlendStyle::Cut, 0);
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {-2, 3, 5}));

  // A plain follow body comes before the orbital one, a framing body before both.
  auto* plain = v->gameObject().AddComponent<CameraFollow>();
  plain->followOffset = {1, 2, 3};
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {3, 2, 8}));
  auto* framing = v->gameObject().AddComponent<CameraFraming>();
  framing->cameraDistance = 0;
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {2, 0, 5}));
  framing->SetEnabled(false);
  plain->SetEnabled(false);
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {-2, 3, 5}));

  // The group aim looks at the mean of its live targets plus its offset.
  GameObject* a = World().CreateObject("A");
  GameObject* b = World().CreateObject("B");
  a->transform().SetPosition({-4, 3, 5});
  b->transform().SetPosition({-2, 3, 7});
  auto* group = v->gameObject().AddComponent<CameraGroupAim>();
  group->targets = {&a->transform(), &b->transform()};
  group->trackedObjectOffset = {1, 0, 0};  // mean (-3, 3, 6) + offset: 1 ahead of the camera
  Step();
  EXPECT_TRUE(Approximately(camera->transform().Forward(), Vec3{0, 0, 1}));
  engine::Destroy(*b);
  Step();
  Step();
  EXPECT_TRUE(Approximately(camera->transform().Forward(), Vec3{-1, 0, 0}.Normalized()));  // a + offset = (-3, 3, 5)
}

TEST_F(VirtualCameraTest, NoiseMovesTheCameraOnlyWhileItsAmplitudeGainIsSet) {
  auto* v = MakeVcam("Shaky", 10, {0, 0, 0});
  auto* noise = v->gameObject().AddComponent<CameraNoise>();
  noise->profile = {NoiseWave{{0.5f, 0.5f, 0}, {1, 1, 0}, 3}};
  noise->amplitudeGain = 0;
  MakeBrain(BlendStyle::Cut, 0);
  Step(5);
  EXPECT_TRUE(Approximately(CameraPosition(), {0, 0, 0}));
  noise->amplitudeGain = 2;
  float furthest = 0;
  for (int i = 0; i < 25; ++i) {
    Step();
    furthest = std::max(furthest, CameraPosition().Length());
    EXPECT_LE(CameraPosition().Length(), 2 * 0.5f * 1.4143f);  // gain × amplitude per axis
  }
  EXPECT_GT(furthest, 0.3f);
  noise->amplitudeGain = 0;
  Step();
  EXPECT_TRUE(Approximately(CameraPosition(), {0, 0, 0}));
}

}  // namespace
