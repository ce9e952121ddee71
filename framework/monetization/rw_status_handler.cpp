#include "framework/monetization/rw_status_handler.h"

namespace QarvVantle::Monetization {

void RWStatusHandler::SetRwStatus(RWStatus value) {
  if (value == _rwStatus) return;
  _rwStatus = value;
  OnRwStatusChange.Invoke(value);
}

void RWStatusHandler::Setup() {
  // Two checks would race to report the same change; one is all the status needs.
  if (_rwCheckCor.IsRunning()) return;
  _rwCheckCor = StartRoutine(AvailabilityCheck());
}

engine::Routine RWStatusHandler::AvailabilityCheck() {
  while (true) {
    co_await engine::WaitRealtime(CHECK_INTERVAL_SECONDS);
    SetRwStatus(RWStatus::Available);
  }
}

}  // namespace QarvVantle::Monetization
