#include "framework/utilities/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/utilities/object_pooler.h"
#include "framework/utilities/object_pooler_api.h"
#include "framework/utilities/particle_pooler.h"
#include "framework/utilities/self_destroy.h"

namespace Qarv::Vantle::Utilities {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<ObjectPooler>("ObjectPooler");
  registry.Add<ParticlePooler>("ParticlePooler");
  registry.Add<ObjectPoolerAPI>("ObjectPoolerAPI");
  registry.Add<SelfDestroy>("SelfDestroy");
}

}  // namespace Qarv::Vantle::Utilities
