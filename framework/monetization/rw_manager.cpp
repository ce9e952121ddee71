#include "framework/monetization/rw_manager.h"

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "partners/olvanta/olvanta_ui.h"

namespace QarvVantle::Monetization {

void RWManager::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("_bannerHandler", _bannerHandler);
}

void RWManager::Awake() {
  rwStatusHandler = gameObject().GetComponent<RWStatusHandler>();
  if (!rwStatusHandler)
    engine::Log::Warning("RWManager: no RWStatusHandler on '" + gameObject().Name() + "'; rewarded videos stay unavailable");
  _rewardedVideoHandler = std::make_unique<Monetization::RewardedVideoHandler>(rwStatusHandler.Get());
  _interHandler = std::make_unique<Monetization::InterHandler>();
}

void RWManager::Start() { StartRoutine(WaitForPublisher()); }

void RWManager::OnDestroy() { _isSorvigAdsSdkInitialized = false; }

engine::Routine RWManager::WaitForPublisher() {
  co_await engine::WaitUntil([] { return OlvantaSDK::OlvantaUI::isSDKReady; });
  co_await engine::NextFrame();
  // The desktop build has no ad network that reports availability, so the periodic status check
  // starts once the publisher SDK is ready.
  if (rwStatusHandler) rwStatusHandler->Setup();
}

}  // namespace QarvVantle::Monetization
