// Camera switching, shaking and billboards with real virtual cameras and a camera brain, on the
// virtual clock (0.02 s frames).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "framework/utilities/billboard_ui.h"
#include "framework/utilities/camera_manager.h"
#include "framework/utilities/camera_shake.h"
#include "utilities_fixture.h"

namespace utilities_test {
namespace {

using Qarv::Vantle::CameraControl::CameraManager;
using Qarv::Vantle::Utilities::BillboardUI;
using Qarv::Vantle::Utilities::CameraShake;

// Shared setup for the camera switching tests and the billboard test. SetUpManager fills the four
// fields, so brain and manager are null until a test calls it; the billboard test does without it.
// The callbacks append to events, which lets a test check the order and the number of blend starts
// and ends in one comparison.
class CameraControlTest : public UtilitiesTest {
 protected:
  /// A manager over cameras A (x = 0), B (x = 10), C (x = 20) and a brain on the main camera.
  void SetUpManager() {
    engine::GameObject* camGo = eng->world().CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    brain = camGo->AddComponent<engine::CameraBrain>();
    // The manager is activated at the end of this method, once its brain, cameras and callbacks
    // are in place.
    manager = MakeDormant<CameraManager>("CameraManager");
    manager->cameraBrain = brain;
    for (const char* tag : {"A", "B", "C"}) {
      engine::GameObject* go = eng->world().CreateObject(std::string("Vcam") + tag);
      // The size is read before this round's push_back, so it gives 0, 1, 2 and the cameras land
      // at x = 0, 10, 20. Pushing first would shift them to 10, 20, 30.
      go->transform().SetPosition({10.f * static_cast<float>(cams.size()), 0, 0});
      cams.push_back(go->AddComponent<engine::VirtualCamera>());
      manager->virtualCameras.push_back({tag, cams.back()});
    }
    manager->StartCameraBlend = [this] { events.push_back("start"); };
    manager->EndCameraBlend = [this] { events.push_back("end"); };
    manager->gameObject().SetActive(true);
  }
  // Priorities in the order A, B, C; {0, 1, 0} means that B is the live camera.
  std::vector<int32_t> Priorities() const {
    std::vector<int32_t> p;
    for (auto* c : cams) p.push_back(c->Priority());
    return p;
  }
  engine::CameraBrain* brain = nullptr;
  CameraManager* manager = nullptr;
  std::vector<engine::VirtualCamera*> cams;
  std::vector<std::string> events;
};

TEST_F(CameraControlTest, SwitchWithDefaultsBlendsForTwoSecondsOfRealTimeEvenWhenPaused) {
  SetUpManager();
  // Activation alone makes the first camera in the list current, before AssignCamera is called.
  EXPECT_EQ(Priorities(), (std::vector<int32_t>{1, 0, 0}));
  Steps(1);
  // With scaled time stopped, the blend can advance by real time alone.
  engine::Time::SetTimeScale(0);
  manager->AssignCamera("B");
  Steps(1);  // no delay: the blend starts with the next frame
  EXPECT_TRUE(manager->IsBlending());
  EXPECT_EQ(Priorities(), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(brain->defaultBlend.style, engine::BlendStyle::EaseInOut);
  EXPECT_EQ(brain->defaultBlend.time, 2.f);
  // 51 frames since the switch are 1.02 s, about half of the 2 s blend, so the brain has left A's
  // x = 0.
  Steps(50);
  EXPECT_TRUE(manager->IsBlending());
  EXPECT_GT(brain->transform().Position().x, 0.f);
  // Now 101 frames, 2.02 s, which is just past the end of the blend.
  Steps(50);
  EXPECT_FALSE(manager->IsBlending());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(manager->CurrentCameraTag(), "B");
  EXPECT_NEAR(brain->transform().Position().x, 10.f, 1e-4);
}

TEST_F(CameraControlTest, NewSwitchDuringDelayOrBlendReplacesTheFirst) {
  SetUpManager();
  // During the first switch's delay: nothing of it happens.
  manager->AssignCamera("B", 1, 0.5f);
  Steps(10);
  manager->AssignCamera("C", 1, 0.5f);
  // 24 frames are 0.48 s of C's 0.5 s delay, but 34 frames (0.68 s) since B was asked for. A B
  // switch still pending would have started by now.
  Steps(24);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Priorities(), (std::vector<int32_t>{1, 0, 0}));
  // The 25th frame completes the 0.5 s delay.
  Steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_EQ(Priorities(), (std::vector<int32_t>{0, 0, 1}));
  Steps(60);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));

  // During the blend: still blending until the new switch ends, and one end for both.
  events.clear();
  manager->AssignCamera("A", 1);
  // 0.4 s into the 1 s blend to A.
  Steps(20);
  manager->AssignCamera("B", 1, 0.2f);
  // A's blend would have ended after 50 frames, which is now. B has used 0.2 s on its delay and
  // 0.4 s on its blend, so IsBlending must still hold.
  Steps(30);
  EXPECT_TRUE(manager->IsBlending());
  // 70 frames are 1.4 s, past B's 0.2 s delay plus 1 s blend.
  Steps(40);
  EXPECT_FALSE(manager->IsBlending());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "start", "end"}));
  EXPECT_EQ(Priorities(), (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(CameraControlTest, SwitchToAnUnknownTagKeepsTheCurrentCamera) {
  SetUpManager();
  manager->AssignCamera("B", 1, 0.5f);
  manager->AssignCamera("nowhere");
  Steps(100);
  EXPECT_FALSE(manager->IsBlending());
  EXPECT_EQ(manager->CurrentCameraTag(), "B");  // the switch under way went on
  // Counted before GetCamera is called with the same tag, so a line logged by that lookup could
  // not disturb the count.
  EXPECT_EQ(LinesWith("nowhere").size(), 1u);
  EXPECT_EQ(manager->GetCamera("nowhere"), nullptr);
}

class ShakeTest : public UtilitiesTest {
 protected:
  CameraShake* MakeShake() {
    engine::GameObject* go = eng->world().CreateObject("Vcam");
    go->AddComponent<engine::VirtualCamera>();
    noise = go->AddComponent<engine::CameraNoise>();
    // A non-zero start value, so that the zero expected right after MakeShake proves the shake
    // component silenced the noise.
    noise->amplitudeGain = 3;
    auto* s = go->AddComponent<CameraShake>();
    s->OnComplete = [this] { ++completed; };
    return s;
  }
  engine::CameraNoise* noise = nullptr;
  int completed = 0;
};

TEST_F(ShakeTest, SmoothFadesLinearlySharpHoldsThenDrops) {
  CameraShake* shake = MakeShake();
  EXPECT_EQ(noise->amplitudeGain, 0);  // still until shaken
  // Both modes run on the same component, so the second pass also shows that a finished shake can
  // be started again.
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth);
    completed = 0;
    shake->Shake(1, 2.5f, 0.5f, smooth);
    EXPECT_EQ(noise->frequencyGain, 2.5f);
    std::vector<float> gains;
    for (int i = 0; i < 30; ++i) {
      Steps(1);
      gains.push_back(noise->amplitudeGain);
    }
    // Frame 12 is 0.24 s in: a smooth shake is at 1 - 0.24 / 0.5.
    EXPECT_NEAR(gains[11], smooth ? 0.52f : 1.f, 0.03f);
    // Index 22 is frame 23, 0.46 s in: 1 - 0.46 / 0.5 = 0.08 when smooth, still full strength when
    // sharp.
    EXPECT_NEAR(gains[22], smooth ? 0.08f : 1.f, 0.03f);
    EXPECT_EQ(gains[29], 0);
    EXPECT_EQ(noise->frequencyGain, 1);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(ShakeTest, SecondShakeRestartsAndDisablingStopsWithoutCompleting) {
  CameraShake* shake = MakeShake();
  // The two-argument form takes amplitude and duration.
  shake->Shake(1, 0.5f);
  Steps(20);
  shake->Shake(2, 1);
  Steps(1);
  // One frame into a 1 s shake of amplitude 2: 2 * 0.98 = 1.96.
  EXPECT_NEAR(noise->amplitudeGain, 2 * (1 - 0.02f), 0.05f);
  // The first shake's 0.5 s ran out long ago, while the second is 0.62 s into its 1 s; a zero
  // count shows the first one was dropped without completing.
  Steps(30);
  EXPECT_EQ(completed, 0);
  shake->SetEnabled(false);
  EXPECT_EQ(noise->amplitudeGain, 0);
  Steps(60);
  EXPECT_EQ(completed, 0);
}

TEST_F(CameraControlTest, BillboardFacesTheCameraWayOrLogsWithoutOne) {
  auto* lonely = MakeDormant<BillboardUI>("Lonely");
  lonely->transform().SetRotation(engine::Quat::Euler(0, 30, 0));
  lonely->gameObject().SetActive(true);
  // Two frames but one expected line: the missing camera is not reported again on the next frame.
  Steps(2);
  EXPECT_EQ(LinesWith("Main Camera is empty!").size(), 1u);
  EXPECT_TRUE(engine::Approximately(lonely->transform().Forward(), engine::Quat::Euler(0, 30, 0) * engine::Vec3::Forward()));

  engine::GameObject* cam = eng->world().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  cam->transform().SetRotation(engine::Quat::Euler(56, 20, 0));
  auto* board = MakeDormant<BillboardUI>("Board");
  board->transform().SetPosition({3, 1, 2});
  board->gameObject().SetActive(true);
  Steps(1);
  // The board copies the camera's orientation instead of turning towards its position. Comparing
  // up as well as forward also fixes the roll.
  EXPECT_TRUE(engine::Approximately(board->transform().Forward(), cam->transform().Forward()));
  EXPECT_TRUE(engine::Approximately(board->transform().Up(), cam->transform().Up()));
}

}  // namespace
}  // namespace utilities_test
