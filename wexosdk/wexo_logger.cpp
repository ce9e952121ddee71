#include "wexosdk/wexo_logger.h"

#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/wexo.h"

bool WexoLogger::LogModeActive() {
  const WexoSDK::Wexo* sdk = WexoSDK::Wexo::Instance();
  return sdk && sdk->isLogModeActive;
}

void WexoLogger::Log(const std::string& text) {
  if (LogModeActive()) WexoSDK::detail::platform::LogInfo(Excerpt(text));
}

std::string WexoLogger::Excerpt(const std::string& text) {
  if (text.size() <= kMaxLineChars) return text;
  // Cut on a UTF-8 character boundary, so the line stays valid text.
  size_t cut = kMaxLineChars;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

void WexoLogger::PrintUserResponse(const WexoSDK::DataModels::UserResponse& response) {
  if (!LogModeActive()) return;
  Log("Printed Response Data : " + WexoSDK::DataModels::JsonSerializer::Serialize(response.compliance_content) + " " +
      response.country_code + " " + response.user_id + " " + Flag(response.is_first_open));
}

void WexoLogger::PrintInitResponse(const WexoSDK::DataModels::InitResponse& response) {
  if (!LogModeActive()) return;
  Log("Printed Response Data : " + response.ab_test_id + " " + Flag(response.update_ab) + " " + response.user_tag);
}

void WexoLogger::PrintProgressionData(const WexoSDK::DataModels::ProgressionData& data) {
  if (!LogModeActive()) return;
  Log("Printed Progression Data : " + data.type + " : " + data.level);
}
