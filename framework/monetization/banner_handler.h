#pragma once
// The banner placement: the banner's strip along the bottom edge, built on request; it stays
// empty because no ad network serves banners on the desktop.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace QarvVantle::Monetization {

/// Authored as {"type": "BannerHandler", "bannerCanvas": {"ref": 9}} (bannerCanvas optional).
class BannerHandler : public engine::Component {
 public:
  /// Sorting order of the banner canvas: above the game's own UI canvases.
  static constexpr int BANNER_SORTING_ORDER = 1004;

  /// The banner canvas' object ("BannerCanvas"), authored or built by CreateBannerCanvas.
  engine::Ref<engine::GameObject> bannerCanvas;

  /// Builds the banner canvas once under this object: a screen-overlay canvas (order 1004) scaled
  /// from 1125 × 2436 by height, holding "BannerImage", a 3000 × 250 strip centred on the bottom
  /// edge. Does nothing when bannerCanvas is already set.
  void CreateBannerCanvas();
  /// The ad network loaded a banner; the first time it also starts BannerShow.
  void OnBannerLoaded();
  /// Starts BannerShow.
  void StartBanner();
  /// No effect: there is no banner to show or hide.
  void SetBannerActive(bool value) { (void)value; }
  /// True once OnBannerLoaded has run.
  bool IsBannerLoaded() const { return _isBannerLoaded; }

  void Fields(engine::FieldArchive& a) override;

 private:
  engine::Routine BannerShow();
  bool _isBannerLoaded = false;
};

}  // namespace QarvVantle::Monetization
