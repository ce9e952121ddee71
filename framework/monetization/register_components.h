#pragma once
// Scene-file names of the monetization components.

namespace engine {
class ComponentRegistry;
}

namespace QarvVantle::Monetization {

/// "RWManager", "RWStatusHandler", "BannerHandler", "UserJourneyReporter", "OfferPromptBase",
/// "RewardedOfferBasePrompt", "RewardedButtonBase".
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace QarvVantle::Monetization
