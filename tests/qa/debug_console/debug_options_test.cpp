// The game's debug options on a small world: the camera options read and write the gameplay
// virtual camera the controller names (the tilt keeps the other angles), a missing camera or
// framing body is a clear refusal, and clearing the preferences announces itself first; in the
// level's authored systems the options move the real view.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "apps/boltdrift/component_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/debug/debug_console.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/storage/player_prefs.h"
#include "qa/debug_console/debug_console_controller.h"
#include "qa/debug_console/register_components.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

// Gives each test a fresh engine on the virtual clock with the console module installed, and keeps
// the console that module makes current. A test that needs a camera calls Camera(), which builds
// the virtual camera and the controller naming it. It then sends option lines through Apply, or
// finds an option and Reads it, and compares the result with the component's own fields. The
// preferences test needs no camera at all.
class DebugOptionsTest : public ::testing::Test {
 protected:
  DebugOptionsTest() {
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    // The engine's data goes to a folder of the test's own, so clearing the preferences touches no
    // other test's keys.
    cfg.dataDir = data_.Path();
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine::render::RegisterComponents(engine_->Registry());
    qa::debug_console::Install(*engine_);
    console_ = engine::DebugConsole::Current();
  }

  /// A gameplay camera at local Euler angles `euler`, with a framing body unless told otherwise,
  /// named by a controller.
  engine::VirtualCamera* Camera(engine::Vec3 euler, bool framing = true) {
    engine::GameObject* go = engine_->world().CreateObject("Board Camera");
    go->transform().SetLocalEulerAngles(euler);
    auto* cam = go->AddComponent<engine::VirtualCamera>();
    if (framing) {
      framing_ = go->AddComponent<engine::CameraFraming>();
      // These starting values differ from every value the tests write later, so a write that did
      // nothing cannot pass.
      framing_->cameraDistance = 16;
      framing_->trackedObjectOffset = {0.5f, 1, -2};
    }
    auto* controller = engine_->world().CreateObject("DebugConsoleController")->AddComponent<DebugConsoleController>();
    controller->virtualCam = cam;
    // The camera is assigned before this frame runs, so the controller's first frame already sees
    // it.
    engine_->Step();
    return cam;
  }

  // Members are destroyed in reverse order, so the folder and the log capture outlive the engine
  // that uses them.
  bolt_test::TempFolder data_;
  bolt_test::LogCapture log_;
  std::unique_ptr<engine::Engine> engine_;
  engine::DebugConsole* console_ = nullptr;
  // Null until Camera() builds a framing body; a test that passes framing as false must not read
  // it.
  engine::CameraFraming* framing_ = nullptr;
};

TEST_F(DebugOptionsTest, EveryOptionIsListedUnderItsCategory) {
  struct Case {
    const char* category;
    const char* name;
    engine::DebugOption::Kind kind;
  };
  using K = engine::DebugOption::Kind;
  const Case cases[] = {
      {"Utilities", "ClearPrefs", K::Operation},       {"MONEY", "ADD_1K", K::Operation},
      {"MONEY", "ADD_10K", K::Operation},              {"RESTART", "Restart", K::Operation},
      {"CAM DISTANCE", "PlayCamDistance", K::Float},   {"CAM POS", "CamObjectOffset_X", K::Float},
      {"CAM POS", "CamObjectOffset_Y", K::Float},      {"CAM POS", "CamObjectOffset_Z", K::Float},
      {"CAM ROT", "CamObjectROT_X", K::Float},
  };
  // The rows are all different, so an equal count plus a successful find for each row leaves no
  // room for an unlisted option.
  ASSERT_EQ(console_->Options().All().size(), std::size(cases));
  for (const Case& c : cases) {
    const engine::DebugOption* option = console_->Options().Find(c.category, c.name);
    ASSERT_NE(option, nullptr) << c.category << "/" << c.name;
    EXPECT_EQ(option->kind(), c.kind) << c.name;
  }
}

TEST_F(DebugOptionsTest, TiltWritesOnlyTheXAngle) {
  engine::VirtualCamera* cam = Camera({10, 45, 0});
  // Read answers in text, so the number is parsed back; this runs before the write to show the
  // authored 10 degrees.
  EXPECT_NEAR(std::stof(console_->Read(*console_->Options().Find("CAM ROT", "CamObjectROT_X")).message), 10, 1e-3);
  ASSERT_TRUE(console_->Apply("CAM ROT/CamObjectROT_X=30"));
  const engine::Vec3 e = cam->transform().LocalEulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  // The 45 degree turn is the value at risk: a write that rebuilt the rotation from X alone would
  // bring it back as 0.
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST_F(DebugOptionsTest, DistanceAndOffsetReadAndWriteTheFramingBody) {
  Camera({56, 0, 0});
  struct Case {
    const char* line;
    float engine::Vec3::*axis;  // null: the distance
    float want;
  };
  // The lines run one after another on the same camera with no reset, which lets the checks after
  // the loop see whether a later write disturbed an earlier one.
  const Case cases[] = {
      {"CAM DISTANCE/PlayCamDistance=12.5", nullptr, 12.5f},
      {"CAM POS/CamObjectOffset_X=-3", &engine::Vec3::x, -3},
      {"CAM POS/CamObjectOffset_Y=0.25", &engine::Vec3::y, 0.25f},
      {"CAM POS/CamObjectOffset_Z=7", &engine::Vec3::z, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const engine::ConsoleResult r = console_->Apply(c.line);
    ASSERT_TRUE(r) << r.message;
    // A null axis picks the distance; otherwise the member pointer picks one component of the
    // offset, so one table serves all four options.
    EXPECT_FLOAT_EQ(c.axis ? framing_->trackedObjectOffset.*c.axis : framing_->cameraDistance, c.want);
  }
  // Each write kept the others.
  EXPECT_FLOAT_EQ(framing_->cameraDistance, 12.5f);
  EXPECT_FLOAT_EQ(framing_->trackedObjectOffset.x, -3);
  // 0.25 is exact in binary, so the text can be compared as it stands, without a tolerance.
  EXPECT_EQ(console_->Read(*console_->Options().Find("CAM POS", "CamObjectOffset_Y")).message, "0.25");
}

TEST_F(DebugOptionsTest, AMissingCameraOrFramingBodyIsAClearRefusal) {
  // Runs before Camera() on purpose: with no controller in the world the lookup itself is refused.
  engine::ConsoleResult r = console_->Apply("CAM ROT/CamObjectROT_X=30");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "CAM ROT/CamObjectROT_X failed: no DebugConsoleController in the loaded scenes");

  engine::VirtualCamera* cam = Camera({10, 45, 0}, /*framing=*/false);
  r = console_->Apply("CAM DISTANCE/PlayCamDistance=12");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "CAM DISTANCE/PlayCamDistance failed: the virtual camera 'Board Camera' has no framing body");
  // The tilt needs no framing body.
  EXPECT_TRUE(console_->Apply("CAM ROT/CamObjectROT_X=20"));
  EXPECT_NEAR(cam->transform().LocalEulerAngles().x, 20, 1e-3);

  // The controller stays alive and loses only its camera, which separates this refusal from the
  // one for a missing controller.
  DebugConsoleController::Instance()->virtualCam = nullptr;
  r = console_->Apply("CAM ROT/CamObjectROT_X=30");
  EXPECT_EQ(r.message, "CAM ROT/CamObjectROT_X failed: the DebugConsoleController has no virtual camera");
}

TEST_F(DebugOptionsTest, ClearPrefsAnnouncesItselfThenDeletesEveryKey) {
  engine::PlayerPrefs::SetInt("ReachedLevel", 7);
  engine::PlayerPrefs::SetFloat("PlayerMoney", 1234);
  engine::PlayerPrefs::SetString("User_Journey-Latest_Report", "x");
  // Starts false, so the check below also fails if the announcement is never logged.
  bool keysWhenAnnounced = false;
  // Looks at the store from inside the log call: the key is still there only if the message goes
  // out before the deletion.
  auto key = engine::Log::MessageReceived().Add([&](const std::string& text, const std::string&, engine::LogType) {
    if (text.find("clearing every saved preference") != std::string::npos) keysWhenAnnounced = engine::PlayerPrefs::HasKey("ReachedLevel");
  });
  EXPECT_TRUE(console_->Apply("Utilities/ClearPrefs"));
  // The listener holds a reference to a local variable, so it must be gone before the test
  // returns.
  engine::Log::MessageReceived().Remove(key);
  EXPECT_TRUE(keysWhenAnnounced);
  // One key of each stored type: integer, float and string.
  for (const char* k : {"ReachedLevel", "PlayerMoney", "User_Journey-Latest_Report"}) EXPECT_FALSE(engine::PlayerPrefs::HasKey(k)) << k;
}

}  // namespace

namespace {

// The level scenes' systems as authored: the controller names the board camera, whose framing
// body holds it where the level's view expects it, so the camera options move the real view.
TEST(LevelSystemsCamera, TheControllerNamesTheBoardCameraAndItsFramingMovesTheView) {
  bolt_test::LogCapture log;
  engine::EngineConfig cfg;
  cfg.virtualClock = true;
  cfg.usePreferences = false;
  cfg.assetsDir = BOLT_ASSETS_DIR;
  engine::Engine eng(cfg);
  boltdrift::InstallModules(eng);
  ASSERT_NE(engine::Instantiate(*engine::Resources::Load<engine::Template>("LevelSystems")), nullptr);
  // The main camera is read only after a frame, once the framing has placed it.
  eng.Step();
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const engine::Vec3 start = camera->transform().Position();
  EXPECT_NEAR(start.x, 0, 1e-3);
  EXPECT_NEAR(start.y, 14, 1e-3);
  EXPECT_NEAR(start.z, -9, 1e-3);
  EXPECT_NEAR(camera->transform().EulerAngles().x, 56, 1e-3);

  engine::DebugConsole& console = *engine::DebugConsole::Current();
  ASSERT_TRUE(console.Apply("CAM DISTANCE/PlayCamDistance=20"));
  ASSERT_TRUE(console.Apply("CAM POS/CamObjectOffset_X=1"));
  // The console writes to the virtual camera and its framing; the view is compared after another
  // frame has carried the change over.
  eng.Step();
  const engine::Vec3 moved = camera->transform().Position();
  // Four more metres back along the view (down 56 degrees), one to the right.
  EXPECT_NEAR(moved.x, 1, 1e-3);
  // The distance goes from 16 to 20. With sin 56 about 0.829 and cos 56 about 0.559, the four
  // extra metres raise y by 3.316 to 17.316 and take z back by 2.237 to -11.237. The sideways
  // offset changes neither.
  EXPECT_NEAR(moved.y, 14 + 4 * std::sin(56 * 3.14159265f / 180), 1e-3);
  EXPECT_NEAR(moved.z, -9 - 4 * std::cos(56 * 3.14159265f / 180), 1e-3);
}

}  // namespace
