#include "framework/analytics/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/analytics/analytics_manager.h"

namespace Qarv::Vantle::Analytics {

void RegisterComponents(engine::ComponentRegistry& registry) { registry.Add<AnalyticsManager>("AnalyticsManager"); }

}  // namespace Qarv::Vantle::Analytics
