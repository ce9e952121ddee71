#pragma once
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

/// A level start, fail or completion.
class ProgressionData : public PayloadRecord<ProgressionData> {
 public:
  std::string type;
  std::string level = CurrentPlayerLevel();
  int32_t level_try_count = 0;
  double level_duration = 0.0;  ///< seconds
  std::string custom_data;

  /// A record in the current session; the caller fills type and the data fields.
  static ProgressionData CreateProgressionData() { return CreateInCurrentSession(); }

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("type", s.type);
    v("level", s.level);
    v("level_try_count", s.level_try_count);
    v("level_duration", s.level_duration);
    v("custom_data", s.custom_data);
  }
};

}  // namespace WexoSDK::DataModels
