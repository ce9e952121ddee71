#pragma once
// The physics world: a Subsystem of the engine that steps Bullet by the fixed step and delivers the
// trigger and contact events of each step.
//
// Creation: physics::Install(engine) (physics.h) adds it and registers the component types for
// scene files; without that, the first collider or body that switches on creates it. Either way
// there is at most one per engine, reached with PhysicsWorld::Find() or the static Physics facade.
//
// Each fixed step: scene changes are brought into Bullet (new, switched-off and reshaped colliders,
// layers, transforms moved by code), Bullet steps once by the fixed step, dynamic bodies write
// their poses back to their transforms, then the step's events are delivered: first the ends of
// pairs whose collider was switched off since the last step, then the begins, then the ends.
// A collider's events go to every enabled component of its object and, when it belongs to a body on
// another object, of the body's object too. Destroying a touching collider delivers the end to the
// other side at once (never to the destroyed side).

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

namespace physics::detail { class WorldImpl; }

class PhysicsWorld : public Subsystem {
 public:
  /// Uses a copy of `settings`; nullptr reads the asset "PhysicsSettings" (defaults when missing)
  /// when the world is first used, at the first step at the latest.
  explicit PhysicsWorld(const PhysicsSettings* settings = nullptr);
  ~PhysicsWorld() override;

  /// The running engine's world, or nullptr when there is no engine or no world yet.
  static PhysicsWorld* Find();
  /// The engine's world, created on first use.
  static PhysicsWorld& Ensure(Engine& engine);

  void OnFixedStep(float fixedDeltaTime) override;
  /// Ends the touches of a destroyed collider; the survivors' exit callbacks are held back.
  void OnObjectDestroyed(Object& obj) override;
  /// Delivers the exits held back during a destruction sweep (the destroyed side is passed dead).
  void OnDestructionSettled() override;
  bool HoldsSettledCallbacks() const override;

  /// Gravity in m/s^2 acting on dynamic bodies that use it.
  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);
  /// Whether colliders on layers a and b interact (contacts and triggers); out-of-range layers: false.
  bool LayersCollide(int a, int b) const;
  /// Changes the matrix entry for (a, b) and (b, a); out-of-range layers are ignored.
  void SetLayersCollide(int a, int b, bool collide);
  /// Mask of the layers `layer` interacts with; 0 for an out-of-range layer.
  uint32_t LayerCollisionMask(int layer) const;
  /// Default of ray casts that pass QueryTriggerInteraction::UseGlobal.
  bool QueriesHitTriggers() const;
  void SetQueriesHitTriggers(bool hit);

  /// Nearest hit of `ray` within maxDistance metres on the layers of `layerMask`; false (and `hit`
  /// cleared) when nothing is hit, the direction is zero or maxDistance is not positive. A ray that
  /// starts inside a collider does not hit that collider.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               int layerMask = ~0, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Applies moved transforms and changed colliders now (queries and steps do this themselves).
  void SyncTransforms();

  /// Contact manifolds Bullet holds (diagnostics).
  int ManifoldCount() const;
  /// Collider pairs touching after the last step (diagnostics).
  size_t TouchingPairCount() const;

  /// Internal: for colliders and bodies; makes the Bullet world on first use.
  physics::detail::WorldImpl& Impl() const;

 private:
  mutable std::unique_ptr<physics::detail::WorldImpl> impl_;
};

}  // namespace engine
