/*
 * Carries out the analytics SDK's bridge calls on the desktop. RegisterWexoController puts a
 * factory on the bridge; the controllers it makes share one host with the settings and the last
 * consent dialog. Call dispatches by method name, among others to the consent dialog, the page
 * opener and the HTTP post. Answers that come later, from a button press or a finished post, go
 * through Reply, which checks that the bridge is still the running engine's before sending to the
 * scene object.
 */
#include "partners/wexo_controller/wexo_controller.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/app_info.h"
#include "engine/net/http_system.h"
#include "partners/wexo_controller/detail/desktop_controller.h"
#include "partners/wexo_controller/detail/failed_request.h"

namespace partners::wexo_controller {

namespace {

using engine::device::NativeArg;
using engine::device::NativeBridge;

// Replies go through the bridge only while it is still the running engine's: a dialog kept by
// the UI may be answered after the engine that raised it has gone.
void Reply(NativeBridge* bridge, const std::string& receiver, const std::string& method, std::string text) {
  // The kept pointer is only compared at first; it is used for the call after it has matched the
  // running engine's bridge.
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running || running->GetSubsystem<NativeBridge>() != bridge) {
    engine::Log::Warning("WexoController: no bridge any more; " + method + " reply dropped");
    return;
  }
  bridge->SendMessageToScene(receiver, method, std::move(text));
}

// Outside text in a log line: control characters shown as '?', long texts cut.
std::string Printable(const std::string& text) {
  constexpr size_t kMax = 200;
  std::string out = text.substr(0, kMax);
  // iscntrl needs a value in unsigned char range; a plain char may be negative.
  for (char& c : out)
    if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
  if (text.size() > kMax) out += "...";
  return out;
}

// An int64 argument is returned as stored, so a large timestamp does not pass through ArgNumber;
// any other kind, or a missing index, does.
int64_t ArgInteger(const std::vector<NativeArg>& args, size_t index) {
  if (index < args.size())
    if (const auto* n = std::get_if<int64_t>(&args[index])) return *n;
  return static_cast<int64_t>(engine::device::ArgNumber(args, index));
}

const char* ButtonText(ConsentButton button) {
  switch (button) {
    case ConsentButton::Terms: return "tos";
    case ConsentButton::Privacy: return "pp";
    case ConsentButton::Confirm: return "ok";
  }
  return "ok";
}

}  // namespace

// ---- consent dialog --------------------------------------------------------------------------

bool ConsentDialog::Press(ConsentButton button) {
  if (settled_) return false;
  // Settled before replying, so a press made from inside the reply is turned away.
  settled_ = true;
  if (reply_) reply_(ButtonText(button));
  return true;
}

bool ConsentDialog::Close() {
  if (settled_) return false;
  settled_ = true;
  return true;
}

// ---- controller ------------------------------------------------------------------------------

DesktopController::DesktopController(NativeBridge& bridge, std::shared_ptr<WexoControllerHost> host)
    : bridge_(&bridge), host_(std::move(host)) {
  // The time limits and the certificate check are copied into the client here, so changing them in
  // the host afterwards does not reach this controller; the other settings are read when a call
  // needs them.
  engine::net::HttpClientOptions options;
  options.connectTimeoutMs = host_->settings.connectTimeoutMs;
  options.totalTimeoutMs = host_->settings.totalTimeoutMs;
  options.verifyTls = host_->settings.verifyTls;
  client_ = engine::net::HttpSystem::Get().NewClient(options);
}

// Names must match exactly, case included. nullopt stands for no result, which differs from the
// empty text of FetchAdId; an unknown name throws.
std::optional<std::string> DesktopController::Call(std::string_view method, const std::vector<NativeArg>& args) {
  if (method == "create") return std::nullopt;  // nothing to bind to: desktops have no activity
  if (method == "FetchAdId") return std::string();
  if (method == "getBuildNumber") {
    const std::string& configured = host_->settings.buildNumber;
    return configured.empty() ? engine::device::DefaultAppInfo().version : configured;
  }
  if (method == "ShowConsentPopUp") {
    ShowConsentPopUp(args);
    return std::nullopt;
  }
  if (method == "OpenWebPage") {
    OpenWebPage(engine::device::ArgText(args, 0));
    return std::nullopt;
  }
  if (method == "WexoPost") {
    WexoPost(args);
    return std::nullopt;
  }
  throw std::invalid_argument("WexoController has no method " + std::string(method));
}

void DesktopController::ShowConsentPopUp(const std::vector<NativeArg>& args) {
  auto dialog = std::make_shared<ConsentDialog>();
  dialog->title = engine::device::ArgText(args, 0);
  dialog->message = engine::device::ArgText(args, 1);
  dialog->tosText = engine::device::ArgText(args, 2);
  dialog->ppText = engine::device::ArgText(args, 3);
  dialog->okText = engine::device::ArgText(args, 4);
  // Captures the bridge and the receiver name rather than this, because the host or the UI may
  // hold the dialog longer than the controller lives.
  dialog->reply_ = [bridge = bridge_, receiver = host_->settings.receiverObject](const std::string& answer) {
    Reply(bridge, receiver, "OnConsentPopUpCallBack", answer);
  };
  // Stored before the event, so subscribers already find it in the host.
  host_->lastDialog = dialog;
  host_->ConsentRequested.Invoke(dialog);
  if (dialog->Settled()) return;
  switch (host_->settings.consentAnswer) {
    case ConsentAnswerPolicy::Accept:
      dialog->Press(ConsentButton::Confirm);
      break;
    case ConsentAnswerPolicy::Refuse:
      dialog->Close();
      engine::Log::Info("WexoController: consent dialog closed without an answer");
      break;
    case ConsentAnswerPolicy::Ask:
      if (host_->ConsentRequested.Count() == 0)
        engine::Log::Warning("WexoController: consent dialog waits for an answer, but no UI listens");
      break;
  }
}

void DesktopController::OpenWebPage(const std::string& url) {
  // Checked before both ways of opening, so a configured openPage is given only addresses that
  // passed.
  if (!IsOpenableWebAddress(url)) {
    engine::Log::Warning("WexoController: refused to open '" + Printable(url) + "': only http and https pages open");
    return;
  }
  if (host_->settings.openPage) {
    if (!host_->settings.openPage(url)) engine::Log::Warning("WexoController: could not open " + Printable(url));
    return;
  }
  opener_.Open(url);
}

void DesktopController::WexoPost(const std::vector<NativeArg>& args) {
  detail::PostCall call;
  call.url = engine::device::ArgText(args, 0);
  call.body = engine::device::ArgText(args, 1);
  call.appId = engine::device::ArgText(args, 2);
  call.signature = engine::device::ArgText(args, 3);
  call.tryCount = static_cast<int32_t>(ArgInteger(args, 4));
  call.lastTryTS = ArgInteger(args, 5);

  // Header order as the SDK's own direct posts: content type, signature, application id.
  std::vector<engine::net::HttpHeader> headers = {
      {"Content-Type", "application/json"},
      {"x-authorization", call.signature},
      {"x-app-id", call.appId},
  };
  // Copies, because call is moved into the callback below, which needs its own url and body for
  // the reply.
  std::string url = call.url;
  std::string body = call.body;
  // The callback ends in one of three ways: Success with 204 sends RequestConfirmed and then
  // SuccessResponse, 404 sends RequestRejected, and 503 or 429 sends FailedRequest. It holds no
  // pointer to the controller, only the bridge, the receiver name and the call.
  client_->Post(std::move(url), std::move(body), std::move(headers),
                [bridge = bridge_, receiver = host_->settings.receiverObject,
                 call = std::move(call)](const engine::net::HttpRequest& request) {
                  const long status = request.Status();
                  if (request.Result() == engine::net::HttpResult::Success && status >= 200 && status < 300) {
                    Reply(bridge, receiver, "RequestConfirmed", detail::FailedRequestJson(call));
                    Reply(bridge, receiver, "SuccessResponse", request.Body());
                    return;
                  }
                  if (detail::IsPermanentRejection(status)) {
                    engine::Log::Warning("WexoController: the service refused the post to " + Printable(call.url) +
                                         " with status " + std::to_string(status));
                    Reply(bridge, receiver, "RequestRejected", detail::RejectedRequestJson(call, status));
                    return;
                  }
                  // Redirects (not followed), 5xx, 408, 429, transport errors and time-outs:
                  // the request is worth another try.
                  engine::Log::Warning("WexoController: post to " + Printable(call.url) + " failed" +
                                       (status > 0 ? " with status " + std::to_string(status) : std::string()) +
                                       ": " + Printable(request.Error()));
                  Reply(bridge, receiver, "FailedRequest", detail::FailedRequestJson(call));
                });
}

// ---- registration ----------------------------------------------------------------------------

std::shared_ptr<WexoControllerHost> RegisterWexoController(NativeBridge& bridge, ControllerSettings settings) {
  auto host = std::make_shared<WexoControllerHost>(std::move(settings));
  // The factory holds the host too, so the host lives at least as long as the factory, even if the
  // caller drops the returned pointer.
  bridge.RegisterClass(kControllerClass, [host](NativeBridge& owner) {
    return std::make_unique<DesktopController>(owner, host);
  });
  return host;
}

bool IsOpenableWebAddress(const std::string& url) {
  size_t schemeEnd = 0;
  for (const char* scheme : {"http://", "https://"}) {
    const std::string_view s(scheme);
    // The size must be strictly greater, so that url[schemeEnd] below is a real character. Only
    // the url side is lowered, as the schemes are written in lower case: "HTTPS" matches "https".
    if (url.size() > s.size() && std::equal(s.begin(), s.end(), url.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      schemeEnd = s.size();
      break;
    }
  }
  // Zero still means that no scheme matched: ftp addresses, relative paths and a bare scheme with
  // nothing after it end here.
  if (schemeEnd == 0) return false;
  // A host must follow; a space or control character has no place in an address.
  if (url[schemeEnd] == '/' || url[schemeEnd] == '?' || url[schemeEnd] == '#') return false;
  for (const char c : url)
    if (c == ' ' || std::iscntrl(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace partners::wexo_controller
