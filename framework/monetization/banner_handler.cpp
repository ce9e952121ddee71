/*
 * Builds the object tree for a banner strip and tracks whether a banner has loaded.
 * CreateBannerCanvas makes a canvas object under this one and an image under that canvas, while
 * OnBannerLoaded sets the loaded flag and starts the show routine. The two paths do not depend on
 * each other: loading a banner builds no canvas.
 */
#include "framework/monetization/banner_handler.h"

#include "engine/core/field_archive.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace QarvVantle::Monetization {

void BannerHandler::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("bannerCanvas", bannerCanvas);
}

void BannerHandler::CreateBannerCanvas() {
  // An authored canvas also counts as built, so it is kept and receives no image from here.
  if (bannerCanvas) return;
  engine::World& world = gameObject().world();
  engine::GameObject* canvasObject = world.CreateObject("BannerCanvas", gameObject().Scene(), true);
  canvasObject->transform().SetParent(&transform(), false);
  canvasObject->SetLayer(gameObject().Layer());
  bannerCanvas = canvasObject;
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(BANNER_SORTING_ORDER);
  canvas->SetOverrideSorting(true);
  auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1125, 2436});
  // A match of 1 scales by height alone: on a screen 1218 pixels high the factor is 0.5, and the
  // 250-unit strip is 125 pixels tall.
  scaler->SetMatchWidthOrHeight(1);
  if (engine::RectTransform* rect = canvasObject->rectTransform()) {
    // Anchors in opposite corners with a zero size delta make the rectangle follow its parent's
    // size.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
  }

  engine::GameObject* image = world.CreateObject("BannerImage", gameObject().Scene(), true);
  image->transform().SetParent(&canvasObject->transform(), false);
  image->SetLayer(gameObject().Layer());
  image->AddComponent<engine::Image>();
  if (engine::RectTransform* rect = image->rectTransform()) {
    rect->SetAnchorMin({0.5f, 0});
    rect->SetAnchorMax({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 0});
    // The width exceeds the 1125 reference on purpose of coverage: with height scaling it spans
    // the screen up to an aspect ratio of about 1.23 (3000 / 2436).
    rect->SetSizeDelta({3000, 250});
  }
}

void BannerHandler::OnBannerLoaded() {
  // Read before the flag is set, so repeated loads do not start the routine again.
  const bool first = !_isBannerLoaded;
  _isBannerLoaded = true;
  if (first) StartBanner();
}

void BannerHandler::StartBanner() { StartRoutine(BannerShow()); }

engine::Routine BannerHandler::BannerShow() { co_await engine::NextFrame(); }

}  // namespace QarvVantle::Monetization
