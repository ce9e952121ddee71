#pragma once
// Rewarded-video availability and its change notification. The availability check routine
// (started by Setup) makes the status Available within 0.1 s of real time and keeps it so, also
// while the time scale is 0.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "framework/monetization/rw_status.h"

namespace QarvVantle::Monetization {

/// Authored as {"type": "RWStatusHandler"} beside the RWManager.
class RWStatusHandler : public engine::Component {
 public:
  /// Raised once per change of the status, with the new value.
  engine::Event<RWStatus> OnRwStatusChange;

  /// The current status (Unavailable until the check has run).
  RWStatus RwStatus() const { return _rwStatus; }
  /// Stores a different value and raises OnRwStatusChange; the current value changes nothing.
  void SetRwStatus(RWStatus value);
  /// Starts the availability check (once; a second call while it runs does nothing).
  void Setup();

  /// Real seconds between two availability checks.
  static constexpr float CHECK_INTERVAL_SECONDS = 0.1f;

 private:
  engine::Routine AvailabilityCheck();
  RWStatus _rwStatus = RWStatus::Unavailable;
  engine::RoutineHandle _rwCheckCor;
};

}  // namespace QarvVantle::Monetization
