#pragma once
// The render module's component types, by the names scene files use.

#include "engine/core/component_registry.h"

namespace engine::render {

/// Registers "Camera", "MeshRenderer", "ParticleEffect", "LineRenderer" and "SpriteRenderer".
void RegisterComponents(ComponentRegistry& registry);

}  // namespace engine::render
