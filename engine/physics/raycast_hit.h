#pragma once
// The result of a ray cast.

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

/// Whether a query hits trigger volumes.
enum class QueryTriggerInteraction {
  UseGlobal = 0,  ///< as the world's QueriesHitTriggers setting says (default: hit them)
  Ignore = 1,
  Collide = 2,
};

/// The nearest hit of a ray. Pointers are valid while the objects live.
struct RaycastHit {
  Collider* collider = nullptr;    ///< the collider hit
  Rigidbody* rigidbody = nullptr;  ///< its body, or nullptr for a static collider
  Vec3 point{};                    ///< world position of the hit
  Vec3 normal{};                   ///< unit surface normal at the hit, facing the ray's origin side
  float distance = 0;              ///< metres from the ray's origin

  /// The body's transform when the collider belongs to one, else the collider's; nullptr when empty.
  Transform* transform() const;
  /// Scene object of transform(); nullptr when empty.
  GameObject* gameObject() const;
};

}  // namespace engine
