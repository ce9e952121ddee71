#include "framework/analytics/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/monetization/register_components.h"
#include "partners/advertisements/register_components.h"

namespace Qarv::Vantle::Analytics {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<AnalyticsManager>("AnalyticsManager");
  // What the start-up routine drives: the journey reporter and ad placements, and the
  // publisher's ad wrapper it hands the pacing to.
  QarvVantle::Monetization::RegisterComponents(registry);
  SorvigGames::Advertisements::RegisterComponents(registry);
}

}  // namespace Qarv::Vantle::Analytics
