#include "wexosdk/wexo_logger.h"

#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/detail/platform.h"

void WexoLogger::Log(const std::string& text) {
  if (_logModeActive) WexoSDK::detail::platform::LogInfo(text);
}

bool WexoLogger::LogModeActive() { return _logModeActive; }

void WexoLogger::SetLogModeActive(bool active) { _logModeActive = active; }

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

void WexoLogger::PrintUserResponse(const WexoSDK::DataModels::UserResponse& response) {
  if (!_logModeActive) return;
  Log("Printed Response Data : " + WexoSDK::DataModels::JsonSerializer::Serialize(response.compliance_content) + " " +
      response.country_code + " " + response.user_id + " " + Flag(response.is_first_open));
}

void WexoLogger::PrintInitResponse(const WexoSDK::DataModels::InitResponse& response) {
  if (!_logModeActive) return;
  Log("Printed Response Data : " + response.ab_test_id + " " + Flag(response.update_ab) + " " + response.user_tag);
}
