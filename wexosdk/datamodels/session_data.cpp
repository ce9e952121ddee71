#include "wexosdk/datamodels/session_data.h"

#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"

namespace WexoSDK::DataModels {

SessionData SessionData::CreateSessionData() {
  SessionData session;
  session.start_time = Utilities::Timestamp();
  session.CreateBaseData(session.start_time);
  session.session_num = WexoBase::SessionNumber();
  return session;
}

void SessionData::AssignEndTimeAndDuration(int64_t endTime) {
  end_time = endTime;
  // Single precision on purpose: durations were always computed so, and 1,350 ms must stay
  // 1.4 s (its float lies just above the tie, its exact decimal on it).
  const float seconds = static_cast<float>(endTime - start_time) * 0.001f;
  duration = Utilities::RoundToEven(seconds, 1);
}

}  // namespace WexoSDK::DataModels
