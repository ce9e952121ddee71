#pragma once
// The publisher's ad wrapper as a player meets it: after completed levels (the publisher's
// notification) it shows an interstitial when the pacing says so. The ad is a full-screen
// overlay canvas of our own with a close button that appears after a few seconds; it closes by
// that button or by itself after its display time. The game's time scale is 0 while it shows,
// and each impression is paid through the mediation SDK, as a real network's would be.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "partners/advertisements/interstitial_pacing.h"

namespace SorvigGames::Advertisements {

/// Authored as {"type": "SorvigAdsManager", "displaySeconds": 5, "closeButtonDelay": 3,
/// "interstitialAdUnitId": "bd_inter_main"}; it survives scene loads.
class AdsManager : public engine::Component {
 public:
  /// Real seconds an interstitial shows before it closes by itself.
  float displaySeconds = 5;
  /// Real seconds before the close button appears.
  float closeButtonDelay = 3;
  /// The ad unit impressions are paid for.
  std::string interstitialAdUnitId = "bd_inter_main";
  /// Sorting order of the overlay: above every canvas of the game and the banner.
  static constexpr int OVERLAY_SORTING_ORDER = 2000;

  /// Raised when an interstitial opens and when it closes.
  engine::Event<> OnInterstitialShown;
  engine::Event<> OnInterstitialClosed;

  /// The scene's wrapper, or nullptr.
  static AdsManager* Find();
  /// Replaces the pacing (from the remote settings and the ad configuration).
  void SetInterstitialPacing(const InterstitialPacing& pacing) { _pacing = pacing; }
  const InterstitialPacing& Pacing() const { return _pacing; }

  /// Shows an interstitial now (nothing while one shows).
  void ShowInterstitial();
  /// Closes the showing interstitial (the close button does this); nothing when none shows.
  void CloseInterstitial();
  /// True while an interstitial shows.
  bool IsShowing() const { return _showing; }
  /// Interstitials shown in this run.
  int64_t ShownCount() const { return _shown; }
  /// The overlay's close button object while an interstitial shows, else nullptr.
  engine::GameObject* CloseButton() const { return _closeButton.Get(); }

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LevelCompleted(int32_t level);
  void BuildOverlay();
  engine::Routine ShowRoutine();

  InterstitialPacing _pacing;
  int64_t _completedLevels = 0;
  int64_t _levelsSinceLast = 0;
  int64_t _shown = 0;
  double _lastClosedAt = 0;
  float _timeScaleBefore = 1;
  bool _showing = false;
  engine::Ref<engine::GameObject> _overlay;
  engine::Ref<engine::GameObject> _closeButton;
  engine::SubscriberKey _levelKey{};
};

}  // namespace SorvigGames::Advertisements
