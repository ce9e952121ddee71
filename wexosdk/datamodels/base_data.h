#pragma once
// The fields every payload of the collection service carries.

#include <cstdint>
#include <string>
#include <vector>

#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

class InitResponse;
class UserResponse;

class BaseData {
 public:
  std::string platform = "android";
  int64_t creation_date = 0;  ///< ms since 1970-01-01 UTC
  int64_t session_id = 0;     ///< start time stamp of the session, ms
  int64_t session_num = 0;
  double real_time_since_start_up = 0.0;  ///< seconds
  std::string user_id;
  bool is_debug = false;
  std::string idfa;
  std::string idfv;
  std::string ab_test_id;
  std::string user_tag = "NO_TAG";
  std::vector<std::string> user_labels;
  std::string country_code;
  std::string bundle_id;
  std::string app_version;
  std::string build_no = "-1";
  std::string device_model;
  std::string os_version;
  std::string sdk_version;
  std::string engine_version;
  std::string lang;
  std::string timezone_offset;  ///< "hh:mm:ss", "-" in front when west of UTC
  std::string connection_type;
  std::string consent_status;
  int64_t order = 0;
  std::string api;

  BaseData() = default;
  virtual ~BaseData() = default;
  BaseData(const BaseData&) = default;
  BaseData& operator=(const BaseData&) = default;
  BaseData(BaseData&&) = default;
  BaseData& operator=(BaseData&&) = default;

  /// Fills the common fields for a payload of the given session (its start time stamp, ms);
  /// consumes one order number. session_num is left as it is.
  void CreateBaseData(int64_t sessionID);
  /// Copies ab_test_id, user_tag, is_debug from the init response and country_code, user_id
  /// from the user response.
  void SetResponseData(const InitResponse& initResponse, const UserResponse& userResponse);
  /// Refreshes idfa and build_no from the device bridge (empty while there is no bridge).
  void TrySetIdfaAndBuildNo();

  /// This record's JSON text, of its most derived type.
  virtual std::string ToJsonText() const;

  /// The (JSON key, member) pairs in serialised order, for writing and for lenient reading.
  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("platform", s.platform);
    v("creation_date", s.creation_date);
    v("session_id", s.session_id);
    v("session_num", s.session_num);
    v("real_time_since_start_up", s.real_time_since_start_up);
    v("user_id", s.user_id);
    v("is_debug", s.is_debug);
    v("idfa", s.idfa);
    v("idfv", s.idfv);
    v("ab_test_id", s.ab_test_id);
    v("user_tag", s.user_tag);
    v("user_labels", s.user_labels);
    v("country_code", s.country_code);
    v("bundle_id", s.bundle_id);
    v("app_version", s.app_version);
    v("build_no", s.build_no);
    v("device_model", s.device_model);
    v("os_version", s.os_version);
    v("sdk_version", s.sdk_version);
    v("engine_version", s.engine_version);
    v("lang", s.lang);
    v("timezone_offset", s.timezone_offset);
    v("connection_type", s.connection_type);
    v("consent_status", s.consent_status);
    v("order", s.order);
    v("api", s.api);
  }

 protected:
  /// CreateBaseData with the current session's start time, then the current session's number.
  void CreateForCurrentSession();
};

/// Base of the payload kinds: writes the JSON of the most derived record and builds records in
/// the current session.
template <class Derived>
class PayloadRecord : public BaseData {
 public:
  std::string ToJsonText() const override { return JsonSerializer::Serialize(static_cast<const Derived&>(*this)); }

 protected:
  /// A new record: CreateBaseData with the current session's start time and its session number.
  static Derived CreateInCurrentSession() {
    Derived record;
    record.CreateForCurrentSession();
    return record;
  }
};

/// The player level text at this moment ("1" before any level was stored).
std::string CurrentPlayerLevel();

/// The local UTC offset as "hh:mm:ss", with a leading "-" when negative.
std::string FormatUtcOffset(int offsetMinutes);

}  // namespace WexoSDK::DataModels
