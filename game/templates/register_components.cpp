/*
 * Ties each template component class to the type text that scene files write, one Add call per
 * class. The texts live in authored data, so a class can be renamed freely, while changing its
 * string breaks the match with scenes that already use it.
 */
#include "game/templates/register_components.h"

#include "engine/core/component_registry.h"
#include "game/templates/animation_controller.h"
#include "game/templates/collectible_stack_demo.h"
#include "game/templates/collectible_stack_handler.h"
#include "game/templates/obstacle_object1.h"
#include "game/templates/player.h"
#include "game/templates/stack_object.h"

namespace game::templates {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<CollectibleStackHandler>("CollectibleStackHandler");
  registry.Add<StackObject>("StackObject");
  registry.Add<AnimationTemplate::AnimationController>("AnimationController");
  registry.Add<AnimationTemplate::TestAnimation>("TestAnimation");
  registry.Add<Player>("Player");
  registry.Add<ObstacleObject1>("ObstacleObject1");
  registry.Add<CollectibleStackDemo>("CollectibleStackDemo");
}

}  // namespace game::templates
