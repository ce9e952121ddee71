#pragma once
// The desktop side of the analytics SDK's device bridge: the controller class
// "com.dravo.wexosdk.WexoController", registered on the engine's native bridge.
//
// Methods (called by name through NativeController::Call):
//   "create"(activity)          readies the controller; a desktop has no activity, so the argument
//                               (any kind, or none) is accepted and not used
//   "FetchAdId"()               "" — desktops have no advertising identifier
//   "getBuildNumber"()          ControllerSettings::buildNumber, else the application version
//   "ShowConsentPopUp"(title, message, tos, pp, ok)
//                               raises a ConsentDialog (see WexoControllerHost)
//   "OpenWebPage"(url)          opens an http/https address in the desktop's browser
//   "WexoPost"(url, body, appId, signature, tryCount, lastTryTS)
//                               POSTs the body; then to the receiving object, on a 2xx reply
//                               "RequestConfirmed"(the request as JSON) and "SuccessResponse"
//                               (response text); on a permanent refusal (4xx but 408, 425, 429)
//                               "RequestRejected"(the request as JSON with "status"); otherwise
//                               (3xx, 5xx, 408, 425, 429, no answer) "FailedRequest"(the request as JSON)
// Replies reach the receiving scene object ("Wexo" unless configured) through
// NativeBridge::SendMessageToScene, so they arrive at the start of a later frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/device/native_bridge.h"

namespace partners::wexo_controller {

/// The bridge class name the SDK creates.
inline constexpr const char* kControllerClass = "com.dravo.wexosdk.WexoController";

/// How a consent dialog is answered when nobody on screen answers it.
enum class ConsentAnswerPolicy {
  Accept,  ///< confirmed at once (headless runs, tests)
  Refuse,  ///< closed at once without confirming: no reply, as a player who never confirms
  Ask,     ///< left open until the UI presses one of its buttons
};

/// The three buttons of the consent dialog, with the texts they send back: "tos", "pp", "ok".
enum class ConsentButton { Terms, Privacy, Confirm };

/// One consent dialog the SDK asked for. Settled once: by a button press or by closing it.
class ConsentDialog {
 public:
  std::string title, message, tosText, ppText, okText;

  /// True once pressed or closed; later presses do nothing.
  bool Settled() const { return settled_; }
  /// The press of a button: sends OnConsentPopUpCallBack("tos" / "pp" / "ok") to the receiving
  /// object and settles the dialog. False (nothing sent) when already settled.
  bool Press(ConsentButton button);
  /// Closes the dialog without an answer; nothing is sent. False when already settled.
  bool Close();

 private:
  friend class DesktopController;
  std::function<void(const std::string&)> reply_;
  bool settled_ = false;
};

struct ControllerSettings {
  /// Scene object that receives the replies.
  std::string receiverObject = "Wexo";
  /// The game's build number; empty: the application version.
  std::string buildNumber;
  ConsentAnswerPolicy consentAnswer = ConsentAnswerPolicy::Accept;
  /// Limits of each post, in ms; a post that runs out of time is a failed request.
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 15000;
  /// Check the service's certificate; keep on outside local tests.
  bool verifyTls = true;
  /// Opens a checked http/https address outside the game; true when the opener started.
  /// Empty: xdg-open, started without a shell.
  std::function<bool(const std::string& url)> openPage;
};

/// What the controllers of one registration share with the game: its settings and the consent
/// dialogs they raise.
class WexoControllerHost {
 public:
  explicit WexoControllerHost(ControllerSettings settings) : settings(std::move(settings)) {}

  ControllerSettings settings;
  /// A consent dialog was asked for. Subscribers (the UI) may press a button at once or keep the
  /// dialog and press later; unless one settled it, the policy answers right after the call.
  engine::Event<const std::shared_ptr<ConsentDialog>&> ConsentRequested;
  /// The last dialog asked for; nullptr before the first.
  std::shared_ptr<ConsentDialog> lastDialog;
};

/// Registers kControllerClass on `bridge` (replacing an earlier registration). Every controller the
/// bridge creates from now on uses the returned host; keep it to subscribe to its dialogs.
std::shared_ptr<WexoControllerHost> RegisterWexoController(engine::device::NativeBridge& bridge,
                                                           ControllerSettings settings = {});

/// True for an address the controller may open: scheme http or https (any case) followed by
/// "//" and a host, with no spaces or control characters.
bool IsOpenableWebAddress(const std::string& url);

}  // namespace partners::wexo_controller
