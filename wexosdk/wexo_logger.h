#pragma once
#include <string>

#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/progression_data.h"
#include "wexosdk/datamodels/user_response.h"

/// The SDK's own log: prints only while the SDK component exists with its log mode on.
class WexoLogger {
 public:
  /// Longest text a log line shows of a body or reply.
  static constexpr size_t kMaxLineChars = 300;

  /// Writes text as an information line to the engine log when the SDK component exists and
  /// its isLogModeActive is set; otherwise nothing. A text past twice kMaxLineChars is cut as
  /// Excerpt cuts.
  static void Log(const std::string& text);
  /// text itself when short; else its first kMaxLineChars bytes, "..." and its size in bytes.
  static std::string Excerpt(const std::string& text);

  /// "Printed Response Data :" with compliance content (JSON), country code, user id and
  /// first-open flag, through Log.
  static void PrintUserResponse(const WexoSDK::DataModels::UserResponse& response);
  /// "Printed Response Data :" with ab_test_id, update_ab and user_tag, through Log.
  static void PrintInitResponse(const WexoSDK::DataModels::InitResponse& response);
  /// "Printed Progression Data :" with the type, " : " and the level, through Log.
  static void PrintProgressionData(const WexoSDK::DataModels::ProgressionData& data);

  /// True when Log would print now.
  static bool LogModeActive();
};
