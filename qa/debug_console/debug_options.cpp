/*
 * Backs the console entries with whatever the loaded scenes hold at the moment of use. No pointer
 * to the UI manager, controller or camera is kept between calls, so an entry goes on working after
 * a scene change. The camera properties pass through Camera, most of them by way of Framing, while
 * money and Restart pass through Manager. These helpers throw engine::MissingObjectError at the
 * first absent link, before anything has been changed.
 */
#include "qa/debug_console/debug_options.h"

#include <charconv>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/virtual_camera.h"
#include "engine/storage/player_prefs.h"
#include "framework/economy/currency_ui.h"
#include "framework/economy/game_economy.h"
#include "qa/debug_console/debug_console_controller.h"
#include "shell/ui/ui_manager.h"

namespace {

using Qarv::Vantle::Economy::GameEconomy;
using Qarv::Vantle::UI::UIManager;

// Without a precision, to_chars writes the shortest fixed text that reads back as the same float:
// 1000 gives "1000" and 0.5 gives "0.5". Fixed notation never shortens large values, so 1e35 needs
// 36 characters, overruns the 32-byte buffer and comes out as "?".
std::string AmountText(float v) {
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

UIManager& Manager() {
  UIManager* ui = UIManager::Instance();
  if (!ui) throw engine::MissingObjectError("no UI manager in the loaded scenes");
  return *ui;
}

}  // namespace

void DebugOptions::ClearPrefs() {
  engine::Log::Info("DebugOptions: clearing every saved preference");
  engine::PlayerPrefs::DeleteAll();
}

void DebugOptions::AddMoney(float amount) {
  auto* currency = Manager().CurrencyUI();
  if (!currency) throw engine::MissingObjectError("the UI manager has no money display");
  // Read before the add, since the store holds only the current amount afterwards. The total in
  // the log is read back from GameEconomy, not summed here, so it shows what was really stored.
  const float before = GameEconomy::PlayerMoney();
  currency->AddMoney(amount, false);
  engine::Log::Info("DebugOptions: money " + AmountText(before) + " + " + AmountText(amount) + " = " +
                    AmountText(GameEconomy::PlayerMoney()));
}

void DebugOptions::ADD_1K() { AddMoney(1000); }
void DebugOptions::ADD_10K() { AddMoney(10000); }
void DebugOptions::Restart() { Manager().FailGame(); }

engine::VirtualCamera& DebugOptions::Camera() {
  DebugConsoleController* controller = DebugConsoleController::Instance();
  if (!controller) throw engine::MissingObjectError("no DebugConsoleController in the loaded scenes");
  if (!controller->virtualCam) throw engine::MissingObjectError("the DebugConsoleController has no virtual camera");
  return *controller->virtualCam;
}

// The framing body is looked for on the virtual camera's own object. The reference points into a
// live component, so use it at once and don't keep it across a scene load.
engine::CameraFraming& DebugOptions::Framing() {
  engine::VirtualCamera& cam = Camera();
  auto* framing = cam.gameObject().GetComponent<engine::CameraFraming>();
  if (!framing) throw engine::MissingObjectError("the virtual camera '" + cam.gameObject().Name() + "' has no framing body");
  return *framing;
}

float DebugOptions::PlayCamDistance() const { return Framing().cameraDistance; }
void DebugOptions::SetPlayCamDistance(float value) { Framing().cameraDistance = value; }
float DebugOptions::CamObjectOffset_X() const { return Framing().trackedObjectOffset.x; }
// Framing returns a reference, so this writes straight into the component and leaves the other two
// coordinates alone.
void DebugOptions::SetCamObjectOffset_X(float value) { Framing().trackedObjectOffset.x = value; }
float DebugOptions::CamObjectOffset_Y() const { return Framing().trackedObjectOffset.y; }
void DebugOptions::SetCamObjectOffset_Y(float value) { Framing().trackedObjectOffset.y = value; }
float DebugOptions::CamObjectOffset_Z() const { return Framing().trackedObjectOffset.z; }
void DebugOptions::SetCamObjectOffset_Z(float value) { Framing().trackedObjectOffset.z = value; }
float DebugOptions::CamObjectROT_X() const { return Camera().transform().LocalEulerAngles().x; }

// The angles are set as a whole vector, so the current ones are read first and only x is replaced:
// (10, 20, 0) with value 35 becomes (35, 20, 0).
void DebugOptions::SetCamObjectROT_X(float value) {
  engine::Transform& t = Camera().transform();
  engine::Vec3 e = t.LocalEulerAngles();
  e.x = value;
  t.SetLocalEulerAngles(e);
}

// The lambdas capture this, so the object must outlive every use of the list's entries.
void DebugOptions::Describe(engine::DebugOptionList& list) {
  list.AddOperation("Utilities", "ClearPrefs", [this] { ClearPrefs(); });
  list.AddOperation("MONEY", "ADD_1K", [this] { ADD_1K(); });
  list.AddOperation("MONEY", "ADD_10K", [this] { ADD_10K(); });
  list.AddOperation("RESTART", "Restart", [this] { Restart(); });
  list.AddFloat("CAM DISTANCE", "PlayCamDistance", [this] { return PlayCamDistance(); },
                [this](float v) { SetPlayCamDistance(v); });
  list.AddFloat("CAM POS", "CamObjectOffset_X", [this] { return CamObjectOffset_X(); },
                [this](float v) { SetCamObjectOffset_X(v); });
  list.AddFloat("CAM POS", "CamObjectOffset_Y", [this] { return CamObjectOffset_Y(); },
                [this](float v) { SetCamObjectOffset_Y(v); });
  list.AddFloat("CAM POS", "CamObjectOffset_Z", [this] { return CamObjectOffset_Z(); },
                [this](float v) { SetCamObjectOffset_Z(v); });
  list.AddFloat("CAM ROT", "CamObjectROT_X", [this] { return CamObjectROT_X(); }, [this](float v) { SetCamObjectROT_X(v); });
}
