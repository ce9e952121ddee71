#pragma once
// The template components' types, by the names scene files use.

namespace engine { class ComponentRegistry; }

namespace game::templates {

/// Registers "CollectibleStackHandler", "StackObject", "AnimationController", "TestAnimation",
/// "Player", "ObstacleObject1" and "CollectibleStackDemo".
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace game::templates
