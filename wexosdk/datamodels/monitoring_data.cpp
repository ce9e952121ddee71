#include "wexosdk/datamodels/monitoring_data.h"

#include "wexosdk/detail/platform.h"

namespace WexoSDK::detail {

int32_t BatteryLevelPercent() {
  // Truncated toward zero, in single precision, as the service has always received it.
  return static_cast<int32_t>(platform::ReadBattery().level * 100.0f);
}

std::string BatteryStatusName() {
  switch (platform::ReadBattery().status) {
    case 1: return "Charging";
    case 2: return "Discharging";
    case 3: return "NotCharging";
    case 4: return "Full";
    default: return "Unknown";
  }
}

}  // namespace WexoSDK::detail
