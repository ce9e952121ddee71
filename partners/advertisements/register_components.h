#pragma once
// Scene-file name of the publisher's ad wrapper.

namespace engine {
class ComponentRegistry;
}

namespace SorvigGames::Advertisements {

/// Registers "SorvigAdsManager".
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace SorvigGames::Advertisements
