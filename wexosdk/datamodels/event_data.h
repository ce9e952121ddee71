#pragma once
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

/// A custom event.
class EventData : public PayloadRecord<EventData> {
 public:
  std::string type;
  std::string level = CurrentPlayerLevel();
  std::string custom_data;

  /// A record in the current session; the caller fills type and custom_data.
  static EventData CreateEventData() { return CreateInCurrentSession(); }

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("type", s.type);
    v("level", s.level);
    v("custom_data", s.custom_data);
  }
};

}  // namespace WexoSDK::DataModels
