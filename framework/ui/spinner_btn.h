#pragma once
// The rewarded-ad button's face: an ad icon while a rewarded video is available, a spinning icon
// while it is not. It follows the availability status only while enabled.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "framework/monetization/rw_status.h"

namespace QarvVantle::Monetization {
class RWStatusHandler;
}

/// Authored as {"type": "SpinnerBtn", "adsIcon": {"ref": 3}, "spinnerIcon": {"ref": 5}}.
class SpinnerBtn : public engine::Component {
 public:
  /// Seconds of one full turn of the spinner.
  static constexpr float SPIN_SECONDS = 3.0f;

  engine::Ref<engine::GameObject> adsIcon;
  engine::Ref<engine::GameObject> spinnerIcon;

  /// True while the shown status is Available.
  bool IsAdAvailable() const { return _isAdAvailable; }
  /// Available: the ad icon; any other status: the spinning icon.
  void UpdateButton(QarvVantle::Monetization::RWStatus status);
  /// (Re)starts the spinner's endless turn about its vertical axis.
  void SpinButton();
  /// Shows the current status and follows its changes (when the ad manager exists).
  void EnableSpinnerButton();
  /// Stops following, stops the spin and hides both icons.
  void DisableSpinnerButton();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void OnEnable() override { EnableSpinnerButton(); }
  void OnDisable() override { DisableSpinnerButton(); }

 private:
  void KillSpin();
  bool _isAdAvailable = false;
  engine::Tween _spin;
  engine::Ref<QarvVantle::Monetization::RWStatusHandler> _followed;
  engine::SubscriberKey _statusKey{};
};
