#pragma once
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

/// Payload of the open request.
class OpenData : public PayloadRecord<OpenData> {
 public:
  bool is_first_open = true;
  bool update_ab = true;

  /// is_first_open from the user response, update_ab from the init response, then
  /// CreateBaseData(sessionID) and session_num of the current session.
  void CreateOpenData(int64_t sessionID, const InitResponse& initResponse, const UserResponse& userResponse);

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("is_first_open", s.is_first_open);
    v("update_ab", s.update_ab);
  }
};

}  // namespace WexoSDK::DataModels
