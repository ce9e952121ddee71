#pragma once
// Registers the puzzle gameplay's component types under their class names for scene files.

namespace engine { class ComponentRegistry; }

namespace game {
void RegisterComponents(engine::ComponentRegistry& registry);
}  // namespace game
