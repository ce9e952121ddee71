#pragma once
// The analytics facade's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::Analytics {

/// Registers AnalyticsManager.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::Analytics
