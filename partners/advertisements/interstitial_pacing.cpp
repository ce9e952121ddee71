/*
 * Answers from its arguments alone whether an ad is due, keeping no state.
 */
#include "partners/advertisements/interstitial_pacing.h"

#include <algorithm>

namespace SorvigGames::Advertisements {

bool InterstitialDue(const InterstitialPacing& pacing, int64_t completedLevels, int64_t levelsSinceLast,
                     double secondsSinceLast) {
  if (completedLevels <= 0) return false;
  if (completedLevels == 1) return pacing.isFirstLevelOn;
  const int64_t frequency = std::max<int64_t>(1, pacing.levelFrequency);
  // With frequency 2 and interval 30, two levels after 31 s qualify; after 20 s they do not.
  return levelsSinceLast >= frequency && secondsSinceLast >= pacing.timeInterval;
}

}  // namespace SorvigGames::Advertisements
