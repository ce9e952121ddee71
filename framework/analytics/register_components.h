#pragma once
// The analytics facade's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::Analytics {

/// Registers AnalyticsManager, the monetization components and the publisher's ad wrapper
/// ("SorvigAdsManager").
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::Analytics
