/*
 * Keeps the authored shape values of box, sphere and capsule colliders and tells the physics world
 * when they change. Enabling attaches a collider to the world, which then owns the state behind
 * state_; disabling detaches it. Setters store a normalised value and pass through ShapeChanged(),
 * which does nothing while state_ is null, so values set before attaching are simply kept until
 * Shape() is read.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Components leave the world when they stop (OnDisable); this only guards against a collider
// freed without stopping first.
Collider::~Collider() {
  if (state_) state_->world->Detach(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
  if (center_ == center) return;
  center_ = center;
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  // Null both for a detached collider (no state_) and for a static one (state without a body).
  return state_ && state_->body ? state_->body->rb : nullptr;
}

void Collider::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("isTrigger", isTrigger_);
  a("center", center_);
  // Runs before a subclass reads its own fields; that works because the change is only applied
  // before the next query or step.
  if (a.Reading()) ShapeChanged();
}

void Collider::OnEnable() {
  // With no engine running the collider stays detached.
  if (Engine* e = Engine::TryCurrent()) PhysicsWorld::Ensure(*e).Impl().Attach(*this);
}

void Collider::OnDisable() {
  if (state_) state_->world->Detach(*this);
}

void Collider::ShapeChanged() {
  if (state_) state_->world->ColliderChanged(*state_);
}

// ---- shapes ----

void BoxCollider::SetSize(Vec3 size) {
  // Made positive before comparing, so (-1, 1, 1) on a default box equals the stored size and
  // notifies nobody.
  size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size_;
  return s;
}

void BoxCollider::Fields(FieldArchive& a) {
  Collider::Fields(a);
  a("size", size_);
}

void SphereCollider::SetRadius(float radius) {
  radius = std::fabs(radius);
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius_;
  return s;
}

void SphereCollider::Fields(FieldArchive& a) {
  Collider::Fields(a);
  a("radius", radius_);
}

void CapsuleCollider::SetRadius(float radius) {
  radius = std::fabs(radius);
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height = std::fabs(height);
  if (height_ == height) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // An invalid axis becomes y first: 7 on a default capsule turns into 1 and returns as unchanged.
  if (direction < 0 || direction > 2) direction = 1;
  if (direction_ == direction) return;
  direction_ = direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

void CapsuleCollider::Fields(FieldArchive& a) {
  Collider::Fields(a);
  a("radius", radius_);
  a("height", height_);
  a("direction", direction_);
  // Loaded data bypasses SetDirection(), so the same fallback to y is repeated here.
  if (a.Reading() && (direction_ < 0 || direction_ > 2)) direction_ = 1;
}

}  // namespace engine
