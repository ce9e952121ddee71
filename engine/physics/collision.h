#pragma once
// What a contact callback receives: the other collider and body, how fast they met, and where.

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of a contact, seen from the collider that receives the callback.
struct ContactPoint {
  /// World position on the surface of thisCollider.
  Vec3 point{};
  /// World position on the surface of otherCollider.
  Vec3 otherPoint{};
  /// Unit vector pointing from the other collider towards this one.
  Vec3 normal{};
  /// Signed distance between the surfaces in metres (negative when they penetrate).
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// A contact between two solid colliders, as delivered to OnCollisionEnter / OnCollisionExit of
/// one side. Pointers are valid during the callback; keep a Ref to hold on to an object.
struct Collision {
  /// The other side's collider (never null in a callback; dead, IsAlive() false, in the exit that
  /// its destruction caused).
  Collider* collider = nullptr;
  /// The other side's body, or nullptr when the other collider is static.
  Rigidbody* rigidbody = nullptr;
  /// Velocity of the other body minus velocity of this one, in m/s, just before the contact was
  /// resolved (zero for a static or kinematic-at-rest side).
  Vec3 relativeVelocity{};
  /// Contact points when the contact begins; empty for the end of a contact.
  std::vector<ContactPoint> contacts;

  /// The other side's scene object: its body's object when it has one, else its collider's.
  GameObject* gameObject() const;
  /// Transform of gameObject().
  Transform* transform() const;
};

}  // namespace engine
