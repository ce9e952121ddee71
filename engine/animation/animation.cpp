/*
 * Links the scene-file name "Animator" to its component type.
 */
#include "engine/animation/animation.h"

#include "engine/animation/animator.h"

namespace engine::animation {

void RegisterComponents(ComponentRegistry& registry) { registry.Add<Animator>("Animator"); }

}  // namespace engine::animation
