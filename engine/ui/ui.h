#pragma once
// The UI module's component types, by the names scene files use.

#include "engine/core/component_registry.h"

namespace engine::ui {

/// Registers "Canvas", "CanvasScaler", "Image", "RawImage", "Text", "Button", "EventTrigger" and
/// "UIParticleEmitter".
void RegisterComponents(ComponentRegistry& registry);

}  // namespace engine::ui
