/*
 * Ties the scene names of the monetization components to their classes. The interstitial and
 * rewarded-video handlers are absent because they are plain classes that RWManager creates itself,
 * not components.
 */
#include "framework/monetization/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/monetization/banner_handler.h"
#include "framework/monetization/offer_prompt_base.h"
#include "framework/monetization/rewarded_offer_base_prompt.h"
#include "framework/monetization/rw_manager.h"
#include "framework/monetization/rw_status_handler.h"
#include "framework/monetization/user_journey_reporter.h"

namespace QarvVantle::Monetization {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<RWManager>("RWManager");
  registry.Add<RWStatusHandler>("RWStatusHandler");
  registry.Add<BannerHandler>("BannerHandler");
  registry.Add<UserJourneyReporter>("UserJourneyReporter");
  registry.Add<OfferPromptBase>("OfferPromptBase");
  registry.Add<RewardedOfferBasePrompt>("RewardedOfferBasePrompt");
  // Declared together with RewardedOfferBasePrompt, but derived directly from Component, so it has
  // no panel and no refuse path.
  registry.Add<RewardedButtonBase>("RewardedButtonBase");
}

}  // namespace QarvVantle::Monetization
