#pragma once
#include <string>

#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/user_response.h"

/// The SDK's own log: prints only while the SDK's log mode is on.
class WexoLogger {
 public:
  /// Writes text as an information line to the engine log when log mode is on; else nothing.
  static void Log(const std::string& text);

  /// "Printed Response Data :" with compliance content (JSON), country code, user id and
  /// first-open flag, through Log.
  static void PrintUserResponse(const WexoSDK::DataModels::UserResponse& response);
  /// "Printed Response Data :" with ab_test_id, update_ab and user_tag, through Log.
  static void PrintInitResponse(const WexoSDK::DataModels::InitResponse& response);

  /// Whether SDK lines are printed; off until the SDK component switches it on.
  static bool LogModeActive();
  /// Set by the SDK component from its authored switch.
  static void SetLogModeActive(bool active);

 private:
  static inline bool _logModeActive = false;
};
