/*
 * Declares the controller that carries out the bridge's named method calls on the desktop: showing
 * the consent dialog, opening web pages and posting requests. Call picks the private method by
 * name, and the settings come from a host shared with the game.
 */
#pragma once
// The controller object behind kControllerClass. No compatibility promise.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/native_bridge.h"
#include "engine/net/http_client.h"
#include "partners/wexo_controller/detail/page_opener.h"
#include "partners/wexo_controller/wexo_controller.h"

namespace partners::wexo_controller {

class DesktopController : public engine::device::NativeController {
 public:
  DesktopController(engine::device::NativeBridge& bridge, std::shared_ptr<WexoControllerHost> host);

  std::optional<std::string> Call(std::string_view method, const std::vector<engine::device::NativeArg>& args) override;

 private:
  void ShowConsentPopUp(const std::vector<engine::device::NativeArg>& args);
  void OpenWebPage(const std::string& url);
  void WexoPost(const std::vector<engine::device::NativeArg>& args);

  // Borrowed, not owned; replies compare it with the running engine's bridge before using it.
  engine::device::NativeBridge* bridge_;
  std::shared_ptr<WexoControllerHost> host_;
  std::shared_ptr<engine::net::HttpClient> client_;  // this controller's posts; aborted with it
  detail::PageOpener opener_;
};

}  // namespace partners::wexo_controller
