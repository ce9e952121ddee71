#pragma once
// Colliders: the shapes of scene objects for contacts, trigger volumes and ray casts.
//
// A collider belongs to the body (Rigidbody) on its own object or on the nearest ancestor that has
// one, and moves with it; a collider with no body above it is static (scenery: it moves only when
// its transform is moved, and two static colliders never report each other). Layers are those of
// the collider's own object. The shape follows the object's world scale.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;
namespace physics::detail {
struct ColliderState;
class WorldImpl;
}  // namespace physics::detail

/// The shape a collider describes, in the collider's local space and before scaling.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 size{1, 1, 1};     ///< box edge lengths
  float radius = 0.5f;    ///< sphere and capsule radius
  float height = 2.0f;    ///< capsule length including both caps
  int direction = 1;      ///< capsule axis: 0 = x, 1 = y, 2 = z
};

class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes anything.
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Centre of the shape in the object's local space (scaled with the object).
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);

  /// The body this collider belongs to while it is in the physics world, or nullptr (static or
  /// switched off).
  Rigidbody* AttachedRigidbody() const;

  /// The unscaled local shape.
  virtual ColliderShape Shape() const = 0;

  /// Authored fields: "isTrigger", "center" (and the shape's own in subclasses).
  void Fields(FieldArchive& a) override;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  /// Tells the physics world that the shape changed; applied before the next query or step.
  void ShapeChanged();

 private:
  friend class physics::detail::WorldImpl;
  physics::detail::ColliderState* state_ = nullptr;  // owned by the world while attached
  bool isTrigger_ = false;
  Vec3 center_{};
};

/// A box of `size` edge lengths around `center`.
class BoxCollider : public Collider {
 public:
  Vec3 Size() const { return size_; }
  /// Edge lengths in metres; negative values count as their magnitude.
  void SetSize(Vec3 size);
  ColliderShape Shape() const override;
  /// Authored fields: those of Collider and "size".
  void Fields(FieldArchive& a) override;

 private:
  Vec3 size_{1, 1, 1};
};

/// A sphere of `radius` around `center` (scaled by the largest axis of the world scale).
class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  /// Radius in metres; negative values count as their magnitude.
  void SetRadius(float radius);
  ColliderShape Shape() const override;
  /// Authored fields: those of Collider and "radius".
  void Fields(FieldArchive& a) override;

 private:
  float radius_ = 0.5f;
};

/// A capsule along one local axis: `height` is the full length including both caps.
class CapsuleCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  /// Full length in metres; a height below twice the radius makes a sphere.
  float Height() const { return height_; }
  void SetHeight(float height);
  /// Axis: 0 = x, 1 = y, 2 = z (others count as y).
  int Direction() const { return direction_; }
  void SetDirection(int direction);
  ColliderShape Shape() const override;
  /// Authored fields: those of Collider and "radius", "height", "direction".
  void Fields(FieldArchive& a) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
