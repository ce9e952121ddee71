#pragma once
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

/// One stretch of application focus.
class SessionData : public PayloadRecord<SessionData> {
 public:
  int64_t start_time = 0;  ///< ms since 1970-01-01 UTC
  int64_t end_time = 0;    ///< ms since 1970-01-01 UTC
  double duration = 0.0;   ///< seconds, 1 decimal

  /// A new session starting now: session_id = start_time; consumes one session number.
  static SessionData CreateSessionData();
  /// Sets end_time (ms) and duration = (end - start) s in single precision, rounded to
  /// 1 decimal with ties to even.
  void AssignEndTimeAndDuration(int64_t endTime);

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("start_time", s.start_time);
    v("end_time", s.end_time);
    v("duration", s.duration);
  }
};

}  // namespace WexoSDK::DataModels
