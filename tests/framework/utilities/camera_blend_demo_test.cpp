// The camera blend demonstration scene, loaded by name and run through the engine's frame loop
// on the virtual clock (0.02 s frames): its scripted switch blends the real camera from the
// first virtual camera's pose to the second's, logging the start, middle and end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/scene_manager.h"
#include "framework/utilities/camera_switch_probe.h"
#include "utilities_fixture.h"

namespace utilities_test {
namespace {

using Qarv::Vantle::CameraControl::CameraSwitchProbe;

float AngleBetween(engine::Quat a, engine::Quat b) {
  const float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(d, 1.f)) * 57.29578f;
}

class CameraBlendDemoTest : public UtilitiesTest {};

TEST_F(CameraBlendDemoTest, ScriptedSwitchBlendsFromTheFirstCameraToTheSecond) {
  std::string error;
  ASSERT_TRUE(eng->Scenes().LoadNow("CameraBlendDemo", engine::LoadSceneMode::Single, &error)) << error;
  engine::GameObject* probeGo = eng->world().FindObjectByName("Camera Switch");
  engine::GameObject* front = eng->world().FindObjectByName("Front Camera");
  engine::GameObject* side = eng->world().FindObjectByName("Side Camera");
  ASSERT_TRUE(probeGo && front && side);
  auto* probe = probeGo->GetComponent<CameraSwitchProbe>();
  ASSERT_NE(probe, nullptr);
  const engine::Vec3 from = front->transform().Position(), to = side->transform().Position();
  const engine::Quat fromRot = front->transform().Rotation(), toRot = side->transform().Rotation();
  ASSERT_GT(AngleBetween(fromRot, toRot), 10.f);

  Steps(static_cast<int>((probe->switchAfter + probe->blendDuration) * 50) + 20);

  const auto& s = probe->Samples();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].moment, "start");
  EXPECT_EQ(s[1].moment, "middle");
  EXPECT_EQ(s[2].moment, "end");
  EXPECT_LT((s[0].position - from).Length(), 1e-4f);
  EXPECT_LT(AngleBetween(s[0].rotation, fromRot), 0.01f);
  EXPECT_LT((s[2].position - to).Length(), 1e-4f);
  EXPECT_LT(AngleBetween(s[2].rotation, toRot), 0.01f);
  // The middle lies strictly between on every axis that changes, and turned part of the way.
  auto coord = [](engine::Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
  for (int axis = 0; axis < 3; ++axis) {
    const float a = coord(from, axis), b = coord(to, axis), m = coord(s[1].position, axis);
    if (a == b) continue;
    EXPECT_GT(m, std::min(a, b) + 0.1f) << "axis " << axis;
    EXPECT_LT(m, std::max(a, b) - 0.1f) << "axis " << axis;
  }
  EXPECT_GT(AngleBetween(s[1].rotation, fromRot), 10.f);
  EXPECT_GT(AngleBetween(s[1].rotation, toRot), 10.f);
  EXPECT_NEAR(s[1].blendTime, probe->blendDuration / 2, 0.021);
  EXPECT_NEAR(s[2].blendTime, probe->blendDuration, 0.021);

  // One information line for each moment, with the pose in it.
  for (const char* moment : {"start", "middle", "end"}) {
    const auto lines = LinesWith(std::string("Camera blend ") + moment);
    ASSERT_EQ(lines.size(), 1u) << moment;
    EXPECT_EQ(lines[0].type, engine::LogType::Info);
    EXPECT_NE(lines[0].text.find("position ("), std::string::npos);
    EXPECT_NE(lines[0].text.find("rotation ("), std::string::npos);
  }
}

}  // namespace
}  // namespace utilities_test
