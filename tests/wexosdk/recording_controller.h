#pragma once
// A device controller for tests: registered under the SDK's bridge class name, it answers the
// identifier calls with set texts and records every consent dialog, web page and post.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/native_bridge.h"
#include "wexosdk/wexo_android_plugin.h"

namespace wexo_test {

struct BridgePost {
  std::string url, body, gameID, auth;
  int32_t tryCount = 0;
  int64_t lastTryTS = 0;
};

/// What the controllers of one registration were asked, and what they answer.
struct BridgeRecord {
  std::string adId;
  std::string buildNumber;
  int created = 0;
  int adIdCalls = 0;
  std::vector<BridgePost> posts;
  std::vector<std::vector<std::string>> consentPopUps;  ///< title, message, tos, pp, ok
  std::vector<std::string> pages;
};

class RecordingController : public engine::device::NativeController {
 public:
  explicit RecordingController(std::shared_ptr<BridgeRecord> record) : record_(std::move(record)) {}

  std::optional<std::string> Call(std::string_view method, const std::vector<engine::device::NativeArg>& args) override {
    using engine::device::ArgNumber;
    using engine::device::ArgText;
    if (method == "create") {
      ++record_->created;
      return std::nullopt;
    }
    if (method == "FetchAdId") {
      ++record_->adIdCalls;
      return record_->adId;
    }
    if (method == "getBuildNumber") return record_->buildNumber;
    if (method == "ShowConsentPopUp") {
      record_->consentPopUps.push_back(
          {ArgText(args, 0), ArgText(args, 1), ArgText(args, 2), ArgText(args, 3), ArgText(args, 4)});
      return std::nullopt;
    }
    if (method == "OpenWebPage") {
      record_->pages.push_back(ArgText(args, 0));
      return std::nullopt;
    }
    if (method == "WexoPost") {
      record_->posts.push_back({ArgText(args, 0), ArgText(args, 1), ArgText(args, 2), ArgText(args, 3),
                                static_cast<int32_t>(ArgNumber(args, 4)), static_cast<int64_t>(ArgNumber(args, 5))});
      return std::nullopt;
    }
    throw std::invalid_argument("no method " + std::string(method));
  }

 private:
  std::shared_ptr<BridgeRecord> record_;
};

/// Registers the recording controller on the running engine's bridge; the returned record
/// fills as the SDK calls it.
inline std::shared_ptr<BridgeRecord> RegisterRecordingController() {
  auto record = std::make_shared<BridgeRecord>();
  engine::device::NativeBridge::Get().RegisterClass(
      WexoAndroidPlugin::CONTROLLER_CLASS,
      [record](engine::device::NativeBridge&) { return std::make_unique<RecordingController>(record); });
  return record;
}

}  // namespace wexo_test
