/*
 * Enabling draws the handler's present status and then subscribes to its changes, so each status
 * passes through UpdateButton, which swaps the icons and starts or kills the spin tween. _followed
 * and _statusKey together remember the subscription, so disabling removes it from the very handler
 * it was made on.
 */
#include "framework/ui/spinner_btn.h"

#include "engine/core/field_archive.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "framework/monetization/rw_manager.h"
#include "framework/monetization/rw_status_handler.h"

using QarvVantle::Monetization::RWManager;
using QarvVantle::Monetization::RWStatus;

void SpinnerBtn::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("adsIcon", adsIcon);
  a("spinnerIcon", spinnerIcon);
}

void SpinnerBtn::EnableSpinnerButton() {
  transform().SetLocalRotation(engine::Quat::Identity());
  RWManager* manager = RWManager::Instance();
  // Leaves _followed as it was and the icons untouched; DisableSpinnerButton skips the removal
  // when _followed is empty.
  if (!manager || !manager->StatusHandler()) return;
  _followed = manager->StatusHandler();
  UpdateButton(_followed->RwStatus());
  _statusKey = _followed->OnRwStatusChange.Add(this, &SpinnerBtn::UpdateButton);
}

void SpinnerBtn::DisableSpinnerButton() {
  if (_followed) _followed->OnRwStatusChange.Remove(_statusKey);
  _followed = nullptr;
  KillSpin();
  if (adsIcon) adsIcon->SetActive(false);
  if (spinnerIcon) spinnerIcon->SetActive(false);
}

void SpinnerBtn::UpdateButton(RWStatus status) {
  if (status == RWStatus::Available) {
    _isAdAvailable = true;
    KillSpin();
    if (adsIcon) adsIcon->SetActive(true);
    if (spinnerIcon) spinnerIcon->SetActive(false);
    return;
  }
  if (adsIcon) adsIcon->SetActive(false);
  if (spinnerIcon) spinnerIcon->SetActive(true);
  _isAdAvailable = false;
  // Two unavailable statuses in a row still leave one tween, since SpinButton kills the running
  // one and begins the turn again.
  SpinButton();
}

void SpinnerBtn::SpinButton() {
  KillSpin();
  if (!spinnerIcon) return;
  // FastBeyond360 makes the tween travel the whole 360 degrees, where a shortest-path rotation
  // would end where it began. At 3 seconds a turn that averages 120 degrees a second, repeated
  // until KillSpin.
  _spin = engine::Tweens::LocalRotate(spinnerIcon->transform(), {0, 360, 0}, SPIN_SECONDS, engine::RotateMode::FastBeyond360)
              .SetLoops(-1, engine::LoopType::Restart);
}

void SpinnerBtn::KillSpin() {
  if (_spin.IsActive()) _spin.Kill();
  _spin = engine::Tween();
}
