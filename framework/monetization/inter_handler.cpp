/*
 * Runs an interstitial as an open step and a close step around a frozen time scale.
 * ShowInterstitial calls both in a row, so its caller gets control back with the game already
 * running again and both callbacks raised.
 */
#include "framework/monetization/inter_handler.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "framework/monetization/rw_config.h"
#include "framework/monetization/user_journey_reporter.h"

namespace QarvVantle::Monetization {

void InterHandler::ShowInterstitial() {
  if (!RWConfig::IsAdsEnable() || RWConfig::IsDebugAdsEnable()) return;
  engine::Log::Info("-----> Trying Show Inter");
  OnInterstitialAdOpenedEvent();
  OnInterstitialAdClosedEvent();
}

void InterHandler::OnInterstitialAdOpenedEvent() {
  engine::Log::Info("-----> Show Inter");
  if (OnInterDisplayed) OnInterDisplayed();
  // Another full-screen ad may already hold the game at 0: closing must not release it early.
  if (!_open) _timeScaleBeforeOpen = engine::Time::TimeScale();
  // Set after the time scale is saved; a second opening then keeps the first saved value, say 0.5,
  // instead of storing 0.
  _open = true;
  engine::Time::SetTimeScale(0);
}

void InterHandler::OnInterstitialAdClosedEvent() {
  engine::Time::SetTimeScale(_open ? _timeScaleBeforeOpen : 1.0f);
  _open = false;
  if (UserJourneyReporter* reporter = UserJourneyReporter::Instance()) reporter->Continue();
  // Runs with the time scale already restored and before the next journey begins.
  if (OnInterClosed) OnInterClosed();
  // The instance is looked up again because the callback above may have changed which reporter
  // exists.
  if (UserJourneyReporter* reporter = UserJourneyReporter::Instance()) reporter->LogUserJourneyStartEvent(true);
}

}  // namespace QarvVantle::Monetization
