#pragma once
// The SDK side of the device bridge: the controller class "com.dravo.wexosdk.WexoController",
// created once per run and called by method name. Every operation does nothing (or gives empty
// text) while there is no controller.

#include <cstdint>
#include <memory>
#include <string>

namespace engine::device {
class NativeController;
}

class WexoAndroidPlugin {
 public:
  /// Class name of the controller on the bridge.
  static constexpr const char* CONTROLLER_CLASS = "com.dravo.wexosdk.WexoController";

  /// Creates the controller on the running engine's bridge and keeps it for as long as that
  /// engine lives. Failures (no engine, class not registered, "create" refused) are logged;
  /// the controller then stays absent.
  static void Init();
  /// True while a controller exists.
  static bool HasController();

  /// The advertising identifier, asked of the controller until it gives a non-empty one.
  static std::string IDFA();
  /// The build number, asked of the controller until it gives a non-empty one.
  static std::string BuildNo();

  /// The controller's "FetchAdId"() text; "" without a controller.
  static std::string FetchAdId();
  /// The controller's "getBuildNumber"() text; "" without a controller.
  static std::string getBuildNumber();
  /// The controller's consent dialog with its title, message and the texts of its terms,
  /// privacy and confirm buttons.
  static void ShowConsentPopUp(const std::string& title, const std::string& message, const std::string& tos,
                               const std::string& pp, const std::string& ok);
  /// Logs "Try Open Web Page" (engine log), then asks the controller to open the address; the
  /// controller opens only http and https addresses.
  static void OpenWebPage(const std::string& url);
  /// Hands one signed request to the controller, which posts it and answers later with
  /// SuccessResponse or FailedRequest on the SDK's scene object.
  static void WexoPost(const std::string& url, const std::string& body, const std::string& gameID,
                       const std::string& auth, int32_t tryCount, int64_t lastTryTS);

  /// No controller, empty caches: for a fresh start of the SDK (tests).
  static void Reset();

 private:
  static std::shared_ptr<engine::device::NativeController> Controller();

  /// What the controller's "create" is given: the application identifier (a desktop has no
  /// activity to hand over). Taken on first use.
  static inline std::string currentActivity;
  /// The controller; the running engine owns it, so it goes with that engine.
  static inline std::weak_ptr<engine::device::NativeController> wexoController;
  static inline std::string idfa;
  static inline std::string buildNo;
};
