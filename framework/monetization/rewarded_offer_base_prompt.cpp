/*
 * Adds analytics keyed by rewardedID to the offer prompt, and gives stand-alone buttons the same
 * identity field. Each override reports first and then hands over to the base class.
 */
#include "framework/monetization/rewarded_offer_base_prompt.h"

#include "engine/core/field_archive.h"
#include "framework/analytics/analytics_manager.h"
#include "shell/player_pref_keys.h"

namespace QarvVantle::Monetization {

void RewardedOfferBasePrompt::Fields(engine::FieldArchive& a) {
  OfferPromptBase::Fields(a);
  a("rewardedID", rewardedID);
}

void RewardedOfferBasePrompt::OpenPanel() {
  Qarv::Vantle::Analytics::AnalyticsManager::LogPromptOfferedEvent(rewardedID);
  OfferPromptBase::OpenPanel();
}

void RewardedOfferBasePrompt::Refuse() {
  // Logged before the base call, because that call runs the refuse callback.
  Qarv::Vantle::Analytics::AnalyticsManager::LogPromptDeclinedEvent(rewardedID);
  OfferPromptBase::Refuse();
}

// Only reads the counter; opening the panel here does not raise it.
int32_t RewardedOfferBasePrompt::GetPromptShowCount() const { return PlayerPrefKeys::GetPromptShownCount(rewardedID); }

void RewardedButtonBase::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("acceptButton", acceptButton);
  a("rewardedID", rewardedID);
}

void RewardedButtonBase::Awake() {
  if (acceptButton) acceptButton->onClick.Add([this] { Accept(); });
}

}  // namespace QarvVantle::Monetization
