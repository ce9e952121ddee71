/*
 * Writes the SDK's diagnostic lines to the engine log while a Wexo instance exists with its log
 * mode on. The Print methods build one line from a record and pass it to Log, which checks the
 * mode itself and limits the length. Log and Excerpt share the same cutting helper with different
 * limits.
 */
#include "wexosdk/wexo_logger.h"

#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/wexo.h"

bool WexoLogger::LogModeActive() {
  const WexoSDK::Wexo* sdk = WexoSDK::Wexo::Instance();
  return sdk && sdk->isLogModeActive;
}

namespace {

// The first `limit` bytes of text, cut on a UTF-8 character boundary, "..." and the size.
std::string Cut(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to the lead byte.
  // With a limit of 300 and a three-byte character at 299 to 301, the cut lands on 299.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

void WexoLogger::Log(const std::string& text) {
  // Room for a short prefix before an excerpt, so that the excerpt's size note survives.
  if (LogModeActive()) WexoSDK::detail::platform::LogInfo(Cut(text, 2 * kMaxLineChars));
}

std::string WexoLogger::Excerpt(const std::string& text) { return Cut(text, kMaxLineChars); }

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

void WexoLogger::PrintUserResponse(const WexoSDK::DataModels::UserResponse& response) {
  // Log would drop the line anyway; returning here saves serialising the compliance content.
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
