#pragma once
// Bodies: a Rigidbody makes its object (and the colliders on it and below it) move under the
// simulation (dynamic) or under code (kinematic).
//
// Dynamic bodies are integrated every physics step and their pose is written back to the
// transform afterwards; moving the transform by code teleports the body at the next step (its
// velocity is kept). Kinematic bodies follow their transform (a teleport) or MovePosition /
// MoveRotation (a motion over the next step that pushes dynamic bodies), and never sleep.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace physics::detail {
struct BodyState;
class WorldImpl;
}  // namespace physics::detail

/// How AddForce applies its vector.
enum class ForceMode {
  Force = 0,           ///< newtons, spread over the next physics step (mass matters)
  Impulse = 1,         ///< newton-seconds, applied at once (mass matters)
  VelocityChange = 2,  ///< m/s added at once (mass ignored)
  Acceleration = 5,    ///< m/s^2 over the next physics step (mass ignored)
};

/// Axes a body may not move along or turn about (world axes); combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
/// True when every constraint of `flag` is set in `set`.
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  /// Kinematic bodies move only under code; switching keeps the pose and zeroes the velocity.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  /// Whether the world's gravity acts on this body (dynamic bodies only).
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// Mass in kilograms; values below 1e-6 count as 1e-6.
  float Mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear damping in 1/s: each step the velocity is divided by (1 + drag * step). Negative = 0.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  /// Angular damping in 1/s, as Drag for the angular velocity. Negative = 0.
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);

  /// Linear velocity in m/s (for a kinematic body: the motion of its last step).
  Vec3 Velocity() const;
  /// Replaces the linear velocity (frozen axes stay 0) and wakes the body; ignored when kinematic.
  void SetVelocity(Vec3 velocity);
  /// Angular velocity in degrees per second about the world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 degreesPerSecond);

  /// Adds a force through the centre of mass (see ForceMode); no effect on a kinematic body or
  /// one that is switched off.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Kinematic: moves to `position` over the next step (pushing dynamic bodies on the way);
  /// dynamic: teleports there at the next step.
  void MovePosition(Vec3 position);
  /// As MovePosition, for the rotation.
  void MoveRotation(Quat rotation);

  /// The body's world pose as the simulation holds it (the transform's when switched off).
  Vec3 Position() const;
  Quat Rotation() const;

  /// True while the simulation has put this dynamic body to rest.
  bool IsSleeping() const;
  /// Makes a resting body simulate again.
  void WakeUp();

  /// Authored fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints".
  void Fields(FieldArchive& a) override;

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class physics::detail::WorldImpl;
  void PropertiesChanged();

  physics::detail::BodyState* state_ = nullptr;  // owned by the world while attached
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vec3 velocity_{};          // kept while not attached
  Vec3 angularVelocity_{};   // degrees per second, kept while not attached
};

}  // namespace engine
