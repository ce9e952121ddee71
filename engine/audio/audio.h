#pragma once
// The audio module's component types, by the names scene files use.

#include "engine/core/component_registry.h"

namespace engine::audio {

/// Registers "AudioSource".
void RegisterComponents(ComponentRegistry& registry);

}  // namespace engine::audio
