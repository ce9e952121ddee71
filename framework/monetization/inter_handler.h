#pragma once
// Interstitial requests of the game and the ad network's open and close entry points. No ad
// network stands behind them here: a request opens and closes at once, in the same call.

#include <functional>

namespace QarvVantle::Monetization {

class InterHandler {
 public:
  /// Raised when an interstitial opens and when it closes; may be empty.
  std::function<void()> OnInterDisplayed;
  std::function<void()> OnInterClosed;

  /// With ads on and debug ads off: logs "-----> Trying Show Inter", then opens and closes the
  /// interstitial. Otherwise does nothing.
  void ShowInterstitial();
  /// Logs "-----> Show Inter", raises OnInterDisplayed and sets the time scale to 0.
  void OnInterstitialAdOpenedEvent();
  /// Restores the time scale in effect when it opened (1 without an opening), continues the
  /// journey reporter, raises OnInterClosed and begins the next journey.
  void OnInterstitialAdClosedEvent();

 private:
  bool _open = false;
  float _timeScaleBeforeOpen = 1;
};

}  // namespace QarvVantle::Monetization
