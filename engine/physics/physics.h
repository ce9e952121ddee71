#pragma once
// The physics module's entry points: installing the world on an engine, and static queries and
// settings that forward to the running engine's world.
//
//   engine::physics::Install(engine);        // once, before scenes load
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(ray, hit, engine::kInfinity, 1 << 7)) ... hit.collider ...
//
// Layer masks are `1 << layer` bits. Ray casts hit trigger volumes unless told otherwise (the
// "queriesHitTriggers" setting, or QueryTriggerInteraction::Ignore per query).

#include <limits>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"

namespace engine {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

namespace physics {
/// Adds the physics world to `engine` (once; later calls return the same world) and registers the
/// component types "Rigidbody", "BoxCollider", "SphereCollider" and "CapsuleCollider".
PhysicsWorld& Install(Engine& engine);
}  // namespace physics

class Physics {
 public:
  /// Every layer.
  static constexpr int kAllLayers = ~0;

  /// Nearest hit along `ray` within maxDistance metres on the layers of layerMask; false when
  /// nothing is hit or no engine runs. See PhysicsWorld::Raycast.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// As above, from `origin` along `direction` (need not be unit length).
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// True when anything is hit; no hit details.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// The world's gravity in m/s^2; the project default (0, -9.81, 0) when no world runs.
  static Vec3 Gravity();
  /// Sets the world's gravity (creating the world if needed); ignored without an engine.
  static void SetGravity(Vec3 gravity);

  /// True when layers a and b are set not to interact.
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Makes layers a and b stop (or resume) interacting; applies from the next step or query.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// Mask of the layers that `layer` interacts with.
  static int GetLayerCollisionMask(int layer);

  /// Whether queries hit triggers by default.
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  /// Applies transforms moved by code to the physics world now.
  static void SyncTransforms();
};

}  // namespace engine
