/*
 * Keeps a body's authored properties and passes them, along with motion requests, to the physics
 * world while the body is attached. A non-null state_ marks that time: velocity and pose then come
 * from the Bullet body, otherwise from the component's own fields or its transform. Property
 * setters store the new value before calling BodyChanged, and skip the call when nothing changed.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics::detail::FromBt;
using physics::detail::ToBt;

namespace {
Vec3 MaskFrozen(Vec3 v, RigidbodyConstraints c, bool rotation) {
  // Matches the bit layout of RigidbodyConstraints: position axes start at bit 1, rotation axes at
  // bit 4. FreezePositionY is 1 << 2, so it is met at i = 1 and zeroes v[1].
  int shift = rotation ? 4 : 1;
  for (int i = 0; i < 3; ++i)
    if (static_cast<int>(c) & (1 << (shift + i))) v[i] = 0;
  return v;
}
}  // namespace

Rigidbody::~Rigidbody() {
  // The world owns state_, so a body that is still attached must be detached before the component
  // goes away.
  if (state_) state_->world->Detach(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  // Passes true, as Fields does after reading; these are the two places where the kinematic flag
  // can change. PropertiesChanged passes false.
  if (state_) state_->world->BodyChanged(*state_, true);
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  PropertiesChanged();
}

void Rigidbody::SetMass(float mass) {
  // Clamping before the comparison means a repeated SetMass(0) compares 1e-6 with 1e-6 and returns
  // early.
  mass = std::max(mass, 1e-6f);
  if (mass_ == mass) return;
  mass_ = mass;
  PropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
  drag = std::max(drag, 0.0f);
  if (drag_ == drag) return;
  drag_ = drag;
  PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  drag = std::max(drag, 0.0f);
  if (angularDrag_ == drag) return;
  angularDrag_ = drag;
  PropertiesChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (constraints_ == constraints) return;
  constraints_ = constraints;
  PropertiesChanged();
}

void Rigidbody::PropertiesChanged() {
  if (state_) state_->world->BodyChanged(*state_, false);
}

Vec3 Rigidbody::Velocity() const { return state_ ? FromBt(state_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (isKinematic_) return;
  velocity = MaskFrozen(velocity, constraints_, false);
  // The stored velocity_ is written only while detached; once attached, Velocity() reads the
  // Bullet body instead.
  if (state_) state_->world->ApplyVelocity(*state_, velocity);
  else velocity_ = velocity;
}

Vec3 Rigidbody::AngularVelocity() const {
  // Bullet works in radians per second and this interface in degrees, so a half turn per second
  // reads as 180.
  return state_ ? FromBt(state_->body->getAngularVelocity()) * kRad2Deg : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
  if (isKinematic_) return;
  Vec3 w = MaskFrozen(degreesPerSecond, constraints_, true);
  if (state_) state_->world->ApplyAngularVelocity(*state_, w * kDeg2Rad);
  else angularVelocity_ = w;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  // Unlike a velocity, a force given while detached is dropped, not kept for later.
  if (isKinematic_ || !state_) return;
  state_->world->ApplyForce(*state_, force, mode);
}

void Rigidbody::MovePosition(Vec3 position) {
  // While attached this only records a target on the state; without a state the transform moves at
  // once.
  if (state_) state_->SetMovePosition(ToBt(position));
  else transform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (state_) state_->SetMoveRotation(ToBt(rotation.Normalized()));
  else transform().SetRotation(rotation);
}

Vec3 Rigidbody::Position() const {
  // Until the state is marked placed, the transform is the source of the pose even though a Bullet
  // body exists.
  return state_ && state_->placed ? FromBt(state_->body->getWorldTransform().getOrigin()) : transform().Position();
}

Quat Rigidbody::Rotation() const {
  return state_ && state_->placed ? FromBt(state_->body->getWorldTransform().getRotation()) : transform().Rotation();
}

bool Rigidbody::IsSleeping() const {
  return state_ && !isKinematic_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  // The true argument forces activation and also resets Bullet's deactivation timer.
  if (state_ && !isKinematic_) state_->body->activate(true);
}

void Rigidbody::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("mass", mass_);
  a("drag", drag_);
  a("angularDrag", angularDrag_);
  a("useGravity", useGravity_);
  a("isKinematic", isKinematic_);
  a("constraints", constraints_);
  // Reading writes the fields directly, bypassing the setters, so their clamps are repeated here
  // and an attached body is told of the change.
  if (a.Reading()) {
    mass_ = std::max(mass_, 1e-6f);
    drag_ = std::max(drag_, 0.0f);
    angularDrag_ = std::max(angularDrag_, 0.0f);
    if (state_) state_->world->BodyChanged(*state_, true);
  }
}

void Rigidbody::OnEnable() {
  // Enabling a body may be the first use of physics: Ensure adds the world if needed and Impl()
  // builds it.
  if (Engine* e = Engine::TryCurrent()) PhysicsWorld::Ensure(*e).Impl().Attach(*this);
}

void Rigidbody::OnDisable() {
  if (state_) state_->world->Detach(*this);
}

}  // namespace engine
