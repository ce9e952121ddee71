/*
 * Fills the fields that payloads share, from the SDK's state, the device and the application.
 * CreateForCurrentSession picks the session and calls CreateBaseData, which adds the service's
 * answers once both exist.
 */
#include "wexosdk/datamodels/base_data.h"

#include <cstdio>
#include <cstdlib>

#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/user_response.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/progression_tracker.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_logger.h"

namespace WexoSDK::DataModels {

std::string CurrentPlayerLevel() { return ProgressionTracker::GetPlayerLevel(); }

std::string FormatUtcOffset(int offsetMinutes) {
  // The sign is written apart from the digits because -30 / 60 is 0 and would lose it: -30 gives
  // "-00:30:00" and 330 gives "05:30:00".
  const int magnitude = std::abs(offsetMinutes);
  char text[16];
  std::snprintf(text, sizeof text, "%s%02d:%02d:00", offsetMinutes < 0 ? "-" : "", magnitude / 60, magnitude % 60);
  return text;
}

void BaseData::CreateBaseData(int64_t sessionID) {
  creation_date = Utilities::Timestamp();
  session_id = sessionID;
  // With only one of the answers, none of their fields is set and the defaults stay, such as
  // "NO_TAG" for user_tag.
  if (WexoBase::_InitResponse && WexoBase::_UserResponse)
    SetResponseData(*WexoBase::_InitResponse, *WexoBase::_UserResponse);
  TrySetIdfaAndBuildNo();

  const detail::platform::DeviceSnapshot device = detail::platform::ReadDevice();
  const detail::platform::AppSnapshot app = detail::platform::ReadApp();
  idfv = device.deviceId;
  bundle_id = app.applicationId;
  app_version = app.version;
  device_model = device.model;
  os_version = device.operatingSystem;
  sdk_version = WexoBase::wexoSdkVersion;
  engine_version = app.engineVersion;
  lang = Utilities::GetISOCODE(Utilities::SystemLanguageFromLocale(device.language));
  real_time_since_start_up = detail::platform::RealtimeSinceStartup();
  connection_type = Utilities::ConnectionType();
  api = WexoBase::wexoApiVersion;
  if (device.timeZoneOffsetMinutes)
    timezone_offset = FormatUtcOffset(*device.timeZoneOffsetMinutes);
  else
    WexoLogger::Log("The local time zone could not be read");

  // Takes a number on each call, so filling a record twice leaves a gap in the sequence.
  order = WexoBase::Order();
  consent_status = WexoBase::ConsentStatus;
}

void BaseData::SetResponseData(const InitResponse& initResponse, const UserResponse& userResponse) {
  ab_test_id = initResponse.ab_test_id;
  user_tag = initResponse.user_tag;
  is_debug = initResponse.is_debug;
  country_code = userResponse.country_code;
  user_id = userResponse.user_id;
}

void BaseData::TrySetIdfaAndBuildNo() {
  idfa = detail::platform::BridgeIdfa();
  build_no = detail::platform::BridgeBuildNo();
}

// Writes the base fields only; PayloadRecord overrides this for derived records.
std::string BaseData::ToJsonText() const { return JsonSerializer::Serialize(*this); }

void BaseData::CreateForCurrentSession() {
  const SessionData& session = WexoBase::CurrentSession();
  // Both values are copied before CreateBaseData runs, so they describe the same session.
  const int64_t start = session.start_time;
  const int64_t number = session.session_num;
  CreateBaseData(start);
  session_num = number;
}

}  // namespace WexoSDK::DataModels
