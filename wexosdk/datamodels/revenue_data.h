#pragma once
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

/// Revenue such as a paid ad impression.
class RevenueData : public PayloadRecord<RevenueData> {
 public:
  std::string type;
  std::string level = CurrentPlayerLevel();
  std::string rev_data;
  std::string custom_data;

  /// A record in the current session; the caller fills type and the data fields.
  static RevenueData CreateRevenueData() { return CreateInCurrentSession(); }

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("type", s.type);
    v("level", s.level);
    v("rev_data", s.rev_data);
    v("custom_data", s.custom_data);
  }
};

}  // namespace WexoSDK::DataModels
