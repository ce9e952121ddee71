#pragma once
// The world's placement mutators for the scene loaders (scene files, templates); game code
// places objects through Transform::SetParent and the scene functions instead.

#include "engine/core/world.h"

namespace engine::detail {

struct WorldAccess {
  /// Makes `obj` a root of `scene` (the active scene when null, or when that scene is unloading).
  static void AddRoot(World& world, GameObject& obj, SceneData* scene) { world.AddRoot(obj, scene); }
};

}  // namespace engine::detail
