#pragma once
#include <cstdint>
#include <string>

#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::detail {
/// Battery level in percent, truncated (-100 when the platform does not know it).
int32_t BatteryLevelPercent();
/// "Unknown", "Charging", "Discharging", "NotCharging" or "Full".
std::string BatteryStatusName();
}  // namespace WexoSDK::detail

namespace WexoSDK::DataModels {

/// A monitoring report (frame rate, errors); log_data carries the report body.
template <class T>
class MonitoringData : public PayloadRecord<MonitoringData<T>> {
 public:
  std::string type;
  int32_t battery_level = detail::BatteryLevelPercent();
  std::string battery_status = detail::BatteryStatusName();
  std::string lowPowerModeEnabled;
  std::string level = CurrentPlayerLevel();
  T log_data{};

  /// A record in the current session; the caller fills type and log_data.
  static MonitoringData CreateMonitoringData() { return PayloadRecord<MonitoringData<T>>::CreateInCurrentSession(); }

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("type", s.type);
    v("battery_level", s.battery_level);
    v("battery_status", s.battery_status);
    v("lowPowerModeEnabled", s.lowPowerModeEnabled);
    v("level", s.level);
    v("log_data", s.log_data);
  }
};

}  // namespace WexoSDK::DataModels
