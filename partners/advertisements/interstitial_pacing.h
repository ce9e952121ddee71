#pragma once
// When the publisher's wrapper shows an interstitial after a completed level.

#include <cstdint>

namespace SorvigGames::Advertisements {

/// The pacing values, as the ad configuration names them.
struct InterstitialPacing {
  /// The first completed level of a run may show one (the frequency and interval are not asked).
  bool isFirstLevelOn = false;
  /// Real seconds that must pass after the last interstitial closed (or the wrapper started).
  double timeInterval = 30;
  /// Completed levels that must pass after the last interstitial (values below 1 count as 1).
  int32_t levelFrequency = 2;
};

/// Whether an interstitial is due now: `completedLevels` levels completed in this run (the one
/// just completed included), `levelsSinceLast` of them since the last interstitial, and
/// `secondsSinceLast` real seconds since it closed.
bool InterstitialDue(const InterstitialPacing& pacing, int64_t completedLevels, int64_t levelsSinceLast,
                     double secondsSinceLast);

}  // namespace SorvigGames::Advertisements
