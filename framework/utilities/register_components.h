#pragma once
// The framework utilities' component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::Utilities {

/// Registers "ObjectPooler", "ParticlePooler", "ObjectPoolerAPI" and "SelfDestroy".
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::Utilities
