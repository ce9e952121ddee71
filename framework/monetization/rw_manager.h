#pragma once
// The game's one surface for its ad placements: the rewarded-video and interstitial handlers,
// the banner handler and the rewarded availability status.

#include <memory>

#include "engine/routine/routine.h"
#include "framework/monetization/banner_handler.h"
#include "framework/monetization/inter_handler.h"
#include "framework/monetization/rewarded_video_handler.h"
#include "framework/monetization/rw_status_handler.h"
#include "shell/singleton.h"

namespace QarvVantle::Monetization {

/// Authored as {"type": "RWManager", "_bannerHandler": {"ref": 5}} on an object that also
/// carries an RWStatusHandler.
class RWManager : public Singleton<RWManager> {
 public:
  /// Set when the ad network reports its SDK initialised (OnSorvigAdsSdkInitializedEvent).
  static bool IsSorvigAdsSdkInitialized() { return _isSorvigAdsSdkInitialized; }
  /// The ad network's SDK finished initialising.
  void OnSorvigAdsSdkInitializedEvent() { _isSorvigAdsSdkInitialized = true; }

  /// The interstitial placement (made on creation; never replaced).
  Monetization::InterHandler& InterHandler() { return *_interHandler; }
  /// The rewarded-video placement (made on creation, bound to rwStatusHandler).
  Monetization::RewardedVideoHandler& RewardedVideoHandler() { return *_rewardedVideoHandler; }
  /// The authored banner handler, or nullptr.
  Monetization::BannerHandler* BannerHandler() const { return _bannerHandler.Get(); }
  /// The status handler on this object, or nullptr when it carries none.
  RWStatusHandler* StatusHandler() const { return rwStatusHandler.Get(); }

  engine::Ref<Monetization::BannerHandler> _bannerHandler;
  engine::Ref<RWStatusHandler> rwStatusHandler;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  /// Waits for the publisher SDK, one more frame, then starts the availability check.
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine WaitForPublisher();
  // Per process, as the ad network's SDK is; cleared when the manager goes so a new run starts fresh.
  static inline bool _isSorvigAdsSdkInitialized = false;
  std::unique_ptr<Monetization::InterHandler> _interHandler = std::make_unique<Monetization::InterHandler>();
  std::unique_ptr<Monetization::RewardedVideoHandler> _rewardedVideoHandler =
      std::make_unique<Monetization::RewardedVideoHandler>(nullptr);
};

}  // namespace QarvVantle::Monetization
