#pragma once
// The animation module's component types, by the names scene files use.

#include "engine/core/component_registry.h"

namespace engine::animation {

/// Registers "Animator". Animators advance through a subsystem the first enabled one adds.
void RegisterComponents(ComponentRegistry& registry);

}  // namespace engine::animation
