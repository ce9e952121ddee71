/*
 * Makes the ad wrapper available to scene files under a type text that differs from its class
 * name.
 */
#include "partners/advertisements/register_components.h"

#include "engine/core/component_registry.h"
#include "partners/advertisements/ads_manager.h"

namespace SorvigGames::Advertisements {

void RegisterComponents(engine::ComponentRegistry& registry) { registry.Add<AdsManager>("SorvigAdsManager"); }

}  // namespace SorvigGames::Advertisements
