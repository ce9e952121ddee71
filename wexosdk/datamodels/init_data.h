#pragma once
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

/// Payload of the init request.
class InitData : public PayloadRecord<InitData> {
 public:
  bool is_first_open = false;

  /// CreateBaseData(sessionID), then session_num of the current session. The caller sets
  /// is_first_open beforehand.
  void CreateInitData(int64_t sessionID);

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("is_first_open", s.is_first_open);
  }
};

}  // namespace WexoSDK::DataModels
