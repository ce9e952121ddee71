/*
 * Shows a paid full-screen interstitial between levels and freezes the game meanwhile. A completed
 * level updates the counters and asks the pacing; if an ad is due, the time scale is saved and set
 * to 0, the overlay is built and a real-time routine starts. The button and the routine both end
 * in CloseInterstitial, which restores the time scale and restarts the pacing counts. The _showing
 * flag keeps opening and closing paired.
 */
#include "partners/advertisements/ads_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/field_archive.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "partners/mediation/mediation.h"
#include "partners/olvanta/olvanta.h"

namespace SorvigGames::Advertisements {
namespace {
constexpr int kUiLayer = 5;

// Anchors are fractions of the parent. With equal anchors, size is the child's own size; with
// anchors {0, 0} and {1, 1}, size is added to the parent's, so {0, 0} fills it exactly.
engine::GameObject* UiChild(engine::GameObject& parent, const std::string& name, engine::Vec2 anchorMin,
                            engine::Vec2 anchorMax, engine::Vec2 position, engine::Vec2 size) {
  engine::GameObject* go = parent.world().CreateObject(name, parent.Scene(), true);
  go->transform().SetParent(&parent.transform(), false);
  go->SetLayer(kUiLayer);
  if (engine::RectTransform* r = go->rectTransform()) {
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
  }
  return go;
}

// Labels ignore raycasts so that a press goes to the image behind; the "X" covers its whole button
// and would otherwise be hit first.
engine::Text* Label(engine::GameObject& go, const std::string& text, float size, engine::Color color) {
  auto* label = go.AddComponent<engine::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetAlignment(engine::TextAlignment::Center);
  label->SetColor(color);
  label->SetRaycastTarget(false);
  return label;
}
}  // namespace

AdsManager* AdsManager::Find() { return engine::FindObjectOfType<AdsManager>(); }

void AdsManager::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("displaySeconds", displaySeconds, engine::FieldLimits<float>{0.1f, 600});
  a("closeButtonDelay", closeButtonDelay, engine::FieldLimits<float>{0, 600});
  a("interstitialAdUnitId", interstitialAdUnitId);
}

void AdsManager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // Creation counts as a closing, so the time interval also holds back the first ads of a run.
  _lastClosedAt = engine::Time::RealtimeSinceStartup();
  _levelKey = OlvantaSDK::Olvanta::OnLevelCompleted().Add(this, &AdsManager::LevelCompleted);
}

void AdsManager::OnDestroy() {
  OlvantaSDK::Olvanta::OnLevelCompleted().Remove(_levelKey);
  // The game must not stay frozen behind an ad that no longer exists.
  if (_showing) engine::Time::SetTimeScale(_timeScaleBefore);
  _showing = false;
}

// Both counters grow before the early return, so a level completed during an ad still counts
// towards the run's total.
void AdsManager::LevelCompleted(int32_t level) {
  ++_completedLevels;
  ++_levelsSinceLast;
  if (IsShowing()) return;
  const double since = engine::Time::RealtimeSinceStartup() - _lastClosedAt;
  if (!InterstitialDue(_pacing, _completedLevels, _levelsSinceLast, since)) return;
  engine::Log::Info("(Sorvig) interstitial after level " + std::to_string(level));
  ShowInterstitial();
}

void AdsManager::ShowInterstitial() {
  // A second opening must stop here: it would save the scale 0 as the one to restore and leave the
  // game frozen after closing.
  if (IsShowing() || !IsActiveAndEnabled()) return;
  ++_shown;
  _showing = true;
  _timeScaleBefore = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0);
  BuildOverlay();
  // The routine follows BuildOverlay because it switches on the button created there.
  StartRoutine(ShowRoutine());
  OnInterstitialShown.Invoke();
  // A shown ad is a paid one: the mediation SDK reports the impression to whoever listens.
  MediationSDK::Mediation::RaiseImpression(MediationSDK::AdKind::Interstitial, interstitialAdUnitId,
                                           MediationSDK::Mediation::SampleImpression(MediationSDK::AdKind::Interstitial));
}

void AdsManager::CloseInterstitial() {
  if (!IsShowing()) return;
  // Cleared first, so that a nested call returns at once.
  _showing = false;
  // After a press of the button the display routine is still waiting; left running, it could close
  // a later ad too early.
  StopAllRoutines();
  if (_overlay) engine::Destroy(*_overlay);
  _overlay = nullptr;
  _closeButton = nullptr;
  engine::Time::SetTimeScale(_timeScaleBefore);
  _levelsSinceLast = 0;
  _lastClosedAt = engine::Time::RealtimeSinceStartup();
  engine::Log::Info("(Sorvig) interstitial closed");
  // Raised last, when the state is already reset, so a listener sees no ad showing and the game's
  // time scale restored.
  OnInterstitialClosed.Invoke();
}

// With a delay of 3 and a display time of 5, the button appears after 3 s and the ad closes 2 s
// later. A delay of 8 is cut to 5, so the ad closes with no further wait.
engine::Routine AdsManager::ShowRoutine() {
  // Real time: the game's clock stands still while the ad shows.
  const float toButton = std::min(closeButtonDelay, displaySeconds);
  co_await engine::WaitRealtime(toButton);
  if (_closeButton) _closeButton->SetActive(true);
  co_await engine::WaitRealtime(displaySeconds - toButton);
  CloseInterstitial();
}

void AdsManager::BuildOverlay() {
  engine::GameObject* root = gameObject().world().CreateObject("SorvigInterstitial", gameObject().Scene(), true);
  // As a child of this object, the overlay outlives scene loads along with it.
  root->transform().SetParent(&transform(), false);
  root->SetLayer(kUiLayer);
  if (engine::RectTransform* r = root->rectTransform()) {
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
  }
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(OVERLAY_SORTING_ORDER);
  canvas->SetOverrideSorting(true);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  // The sizes and offsets below are in units of this 1125 by 2436 layout; the 900 wide card leaves
  // 112.5 on each side at that size.
  scaler->SetReferenceResolution({1125, 2436});
  scaler->SetMatchWidthOrHeight(0.5f);
  _overlay = root;

  // A full-screen backdrop that also takes every pointer event meant for the game below.
  engine::GameObject* backdrop = UiChild(*root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  backdrop->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.12f, 0.96f});
  engine::GameObject* card = UiChild(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1300});
  card->AddComponent<engine::Image>()->SetColor({0.95f, 0.62f, 0.12f, 1});
  Label(*UiChild(*card, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 360}, {840, 160}), "ADVERTISEMENT", 96, {1, 1, 1, 1});
  Label(*UiChild(*card, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 300}), "Bolt Drift is brought to you by\nits publisher", 54,
        {0.1f, 0.1f, 0.15f, 1});
  Label(*UiChild(*card, "Note", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -420}, {800, 100}), "The game continues shortly", 44, {1, 1, 1, 1});

  // Anchored to the top right corner: a centre 110 units in and a width of 140 leave 40 units to
  // the right edge.
  engine::GameObject* close = UiChild(*root, "CloseButton", {1, 1}, {1, 1}, {-110, -160}, {140, 140});
  close->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.7f});
  Label(*UiChild(*close, "X", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140}), "X", 84, {1, 1, 1, 1});
  auto* button = close->AddComponent<engine::Button>();
  engine::Ref<AdsManager> self(this);
  button->onClick.Add([self] {
    if (self) self->CloseInterstitial();
  });
  // Hidden until ShowRoutine switches it on.
  close->SetActive(false);
  _closeButton = close;
}

}  // namespace SorvigGames::Advertisements
