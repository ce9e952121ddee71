/*
 * Calls the device's native side by method name through a controller that Init creates. The
 * running engine owns the controller by way of a subsystem, while this class keeps a weak
 * reference, so the calls turn into no-ops with empty results before Init and after the engine has
 * gone. The advertising identifier and the build number are fetched on first need and cached.
 */
#include "wexosdk/wexo_android_plugin.h"

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/app_info.h"
#include "engine/device/native_bridge.h"

namespace {

using engine::device::NativeArg;
using engine::device::NativeController;

/// Keeps the controller alive exactly as long as the engine whose bridge made it: the
/// controller holds on to that bridge to send its replies.
class ControllerHolder : public engine::Subsystem {
 public:
  std::shared_ptr<NativeController> controller;
};

/// Calls `method`, logging (not throwing) whatever goes wrong; the text result or empty.
std::string CallController(const std::shared_ptr<NativeController>& controller, std::string_view method,
                           const std::vector<NativeArg>& args) {
  if (!controller) return {};
  try {
    // A call without a result and a failed call both come back as empty text, so callers cannot
    // tell them apart.
    return controller->Call(method, args).value_or(std::string());
  } catch (const std::exception& e) {
    engine::Log::Error("(Wexo) Bridge call " + std::string(method) + " failed: " + e.what());
  } catch (...) {
    engine::Log::Error("(Wexo) Bridge call " + std::string(method) + " failed");
  }
  return {};
}

}  // namespace

void WexoAndroidPlugin::Init() {
  try {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) throw std::logic_error("no engine is running");
    // Filled in only when empty, so a value set beforehand wins; Reset leaves it alone.
    if (currentActivity.empty()) currentActivity = engine::device::DefaultAppInfo().applicationId;
    std::shared_ptr<NativeController> controller = engine::device::NativeBridge::Get().Create(CONTROLLER_CLASS);
    if (!controller) throw std::runtime_error(std::string("no bridge class ") + CONTROLLER_CLASS);
    // Called directly and not through CallController, so that a failure reaches the catch below
    // and no half-made controller is stored.
    controller->Call("create", {NativeArg(currentActivity)});
    ControllerHolder* holder = engine->GetSubsystem<ControllerHolder>();
    if (!holder) holder = &engine->AddSubsystem<ControllerHolder>();
    // This is the owning reference: wexoController is weak and would expire with the local pointer
    // at the end of the block. A repeated Init reuses the holder and replaces its controller.
    holder->controller = controller;
    wexoController = controller;
  } catch (const std::exception& e) {
    // After a failed repeat, HasController is false even if an earlier Init had succeeded.
    wexoController.reset();
    engine::Log::Error(std::string("(Wexo) Device bridge unavailable: ") + e.what());
  }
}

bool WexoAndroidPlugin::HasController() { return Controller() != nullptr; }

std::shared_ptr<NativeController> WexoAndroidPlugin::Controller() { return wexoController.lock(); }

std::string WexoAndroidPlugin::IDFA() {
  // Empty stands for not yet known, so an empty answer is asked for again on the next call, while
  // any other is kept until Reset.
  if (idfa.empty()) idfa = FetchAdId();
  return idfa;
}

std::string WexoAndroidPlugin::BuildNo() {
  if (buildNo.empty()) buildNo = getBuildNumber();
  return buildNo;
}

std::string WexoAndroidPlugin::FetchAdId() { return CallController(Controller(), "FetchAdId", {}); }

std::string WexoAndroidPlugin::getBuildNumber() { return CallController(Controller(), "getBuildNumber", {}); }

void WexoAndroidPlugin::ShowConsentPopUp(const std::string& title, const std::string& message, const std::string& tos,
                                         const std::string& pp, const std::string& ok) {
  CallController(Controller(), "ShowConsentPopUp", {title, message, tos, pp, ok});
}

void WexoAndroidPlugin::OpenWebPage(const std::string& url) {
  // Held in a local so that the controller lives through the call and nothing is logged when there
  // is none.
  const std::shared_ptr<NativeController> controller = Controller();
  if (!controller) return;
  engine::Log::Info("Try Open Web Page");
  CallController(controller, "OpenWebPage", {url});
}

void WexoAndroidPlugin::WexoPost(const std::string& url, const std::string& body, const std::string& gameID,
                                 const std::string& auth, int32_t tryCount, int64_t lastTryTS) {
  CallController(Controller(), "WexoPost",
                 {url, body, gameID, auth, NativeArg(static_cast<int64_t>(tryCount)), NativeArg(lastTryTS)});
}

void WexoAndroidPlugin::Reset() {
  // Drops only the weak reference; the holder keeps the controller until a later Init replaces it
  // or the engine ends.
  wexoController.reset();
  idfa.clear();
  buildNo.clear();
}
