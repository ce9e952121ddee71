// Structure of the physics world: attaching colliders and bodies, building their Bullet objects,
// and bringing Bullet in line with the scene before every step and query.
//
// [SECTION] Bullet world and pair filter
// [SECTION] Bounds
// [SECTION] Shapes
// [SECTION] Attach / detach
// [SECTION] Ownership and own objects
// [SECTION] Bodies
// [SECTION] Sync
// [SECTION] Settings

#include "engine/physics/detail/world_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/detail/pass_ahead.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/detail/bullet_math.h"

namespace engine::physics::detail {
namespace {

// ---- [SECTION] Bullet world and pair filter -----------------------------------------------------

// Bullet drops static–kinematic pairs by default (filter groups); we register every object with
// layer groups instead and decide here, so that kinematic bodies report what touches scenery.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* h0 = static_cast<const Host*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* h1 = static_cast<const Host*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!h0 || !h1) return true;
    // Parts of one body never meet, and neither do two pieces of scenery.
    return h0->body != h1->body;
  }
};

class WakeCallback : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (auto* rb = btRigidBody::upcast(obj))
      if (!rb->isStaticOrKinematicObject() && rb->getActivationState() == ISLAND_SLEEPING) rb->activate(true);
    return true;
  }
};

constexpr int kShapeChanged = 1;
constexpr int kPoseChanged = 2;
constexpr float kMinHalfExtent = 0.0005f;
constexpr float kBoxMargin = 0.04f;  // Bullet's default; thinner boxes get a proportionally smaller one
constexpr float kSleepLinear = 0.1f;   // m/s; Bullet's 0.8 would stop slow slides
constexpr float kSleepAngular = 0.1f;  // rad/s
constexpr uint64_t kWarmPairs = 256;   // touching pairs and events a world has room for from the start

// Bullet's damping d scales velocity by (1 - d)^dt per step; we want 1 / (1 + drag * dt).
float DampingFor(float drag, float dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
  return std::clamp(d, 0.0f, 1.0f);
}

// ---- [SECTION] Bounds ---------------------------------------------------------------------------

// Bullet integrates these itself (and their bounds cover the predicted pose): never current.
bool MovedByBullet(const btCollisionObject& o) {
  return o.getInternalType() == btCollisionObject::CO_RIGID_BODY && !o.isStaticOrKinematicObject();
}

// ---- [SECTION] Shapes ---------------------------------------------------------------------------

ScaledShape ScaleShape(const ColliderShape& s, Vec3 scale) {
  ScaledShape out;
  out.kind = s.kind;
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      out.a = std::max(std::fabs(s.size.x) * scale.x * 0.5f, kMinHalfExtent);
      out.b = std::max(std::fabs(s.size.y) * scale.y * 0.5f, kMinHalfExtent);
      out.c = std::max(std::fabs(s.size.z) * scale.z * 0.5f, kMinHalfExtent);
      break;
    case ColliderShape::Kind::Sphere:
      out.a = std::max(std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinHalfExtent);
      break;
    case ColliderShape::Kind::Capsule: {
      int axis = (s.direction >= 0 && s.direction <= 2) ? s.direction : 1;
      float radial = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
      float r = std::max(std::fabs(s.radius) * radial, kMinHalfExtent);
      out.a = r;
      out.b = std::max(0.0f, std::fabs(s.height) * scale[axis] * 0.5f - r);
      out.c = static_cast<float>(axis);
      break;
    }
  }
  return out;
}

std::unique_ptr<btConvexShape> MakeShape(const ScaledShape& s, float& minExtent) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(btVector3(s.a, s.b, s.c));
      float smallest = std::min({s.a, s.b, s.c});
      // The margin lies inside the box's extents; it must stay below the thinnest half extent.
      box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
      minExtent = smallest * 2;
      return box;
    }
    case ColliderShape::Kind::Sphere:
      minExtent = s.a * 2;
      return std::make_unique<btSphereShape>(s.a);
    case ColliderShape::Kind::Capsule: {
      minExtent = s.a * 2;
      int axis = static_cast<int>(s.c);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(s.a, s.b * 2);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(s.a, s.b * 2);
      return std::make_unique<btCapsuleShape>(s.a, s.b * 2);
    }
  }
  minExtent = 0;
  return nullptr;
}

template <class P, class T>
void SwapRemove(std::vector<P>& v, T* item) {
  size_t i = item->slot;
  if (i + 1 != v.size()) {
    std::swap(v[i], v.back());
    v[i]->slot = i;
  }
  v.pop_back();
}

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (about 4 MB,
// cleared when made: 3 ms of every launch). The largest board touches at most a few dozen pairs
// at once; a step that needs more than these pools takes the rest from the heap.
std::unique_ptr<btDefaultCollisionConfiguration> MakeCollisionConfiguration() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return std::make_unique<btDefaultCollisionConfiguration>(info);
}

}  // namespace

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    const int at = o->getUserIndex2();
    if (at != 0 && !MovedByBullet(*o)) {
      if (!inStep || at == serial) continue;
      // Handing the same bounds to the broadphase again is what a full refresh would end in:
      // the proxy stays among the moving ones, and the trees and pairs are as they were.
      btBroadphaseProxy* p = o->getBroadphaseHandle();
      const btVector3 min = p->m_aabbMin, max = p->m_aabbMax;
      getBroadphase()->setAabb(p, min, max, m_dispatcher1);
      continue;
    }
    updateSingleAabb(o);
    if (!MovedByBullet(*o)) o->setUserIndex2(serial);
  }
}

btAlignedObjectArray<btRigidBody*>& DynamicsWorld::GatherMovers() {
  movers_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!body->isKinematicObject() || body->getHitFraction() != 1.0f) movers_.push_back(body);
  }
  moversOf_ = m_nonStaticRigidBodies.size();
  return movers_;
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  btAlignedObjectArray<btRigidBody*>& movers = GatherMovers();
  if (movers.size() > 0) createPredictiveContactsInternal(&movers[0], movers.size(), timeStep);
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  if (m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    return;
  }
  // Between a step's predictive contacts and its integration nothing changes a body's kinematic
  // flag or hit fraction (only the integration writes hit fractions): the list gathered for the
  // contacts serves, sparing a pass over the bodies that matters once they no longer fit in the
  // cache together.
  btAlignedObjectArray<btRigidBody*>& movers = moversOf_ == m_nonStaticRigidBodies.size() ? movers_ : GatherMovers();
  moversOf_ = -1;  // the next step gathers its own
  if (movers.size() > 0) integrateTransformsInternal(&movers[0], movers.size(), timeStep);
}

WorldImpl::WorldImpl(const PhysicsSettings& settings)
    : filter_(std::make_unique<PairFilter>()),
      config_(MakeCollisionConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())),
      gravity_(settings.gravity),
      masks_(settings.CollisionMasks()),
      queriesHitTriggers_(settings.queriesHitTriggers) {
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  // Static objects get their bounds updated when they move, not every step.
  world_->setForceUpdateAllAabbs(false);
  // Room for a busy step up front, so that the first contacts of a level allocate nothing either.
  pairs_.reserve(1024);
  for (uint64_t k = 0; k < kWarmPairs; ++k) pairs_.emplace(k, TouchingPair{});
  pairs_.clear();  // the nodes stay in pairNodes_
  events_.reserve(kWarmPairs);
  pendingExits_.reserve(kWarmPairs);
  newPairs_.reserve(kWarmPairs);
  newManifolds_.reserve(kWarmPairs);
  ended_.reserve(kWarmPairs);
  contacts_.reserve(4 * kWarmPairs);
  contactPoints_.reserve(4 * kWarmPairs);
  through_.reserve(32);
  sweepHits_.reserve(32);
  solids_.reserve(32);
  leaving_.reserve(32);
  statics_.reserve(256);  // the scenery of a level, so that its first syncs allocate nothing
  notifyScratch_.reserve(64);
  retired_.reserve(64);  // shapes replaced in one sync (pieces scaled as they clear)
}

WorldImpl::~WorldImpl() {
  for (auto& b : bodies_) {
    RemoveBodyFromWorld(*b);
    b->rb->state_ = nullptr;
  }
  for (auto& c : colliders_) {
    RemoveOwnObject(*c);
    c->collider->state_ = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
  retired_.clear();
}

// ---- [SECTION] Attach / detach ------------------------------------------------------------------

void WorldImpl::Attach(Collider& c) {
  if (c.state_) return;
  ++changes_;
  auto s = colliderStates_.Make();
  s->world = this;
  s->collider = &c;
  s->transform = &c.transform();
  s->gameObject = &c.gameObject();
  s->id = nextId_++;
  s->slot = colliders_.size();
  s->layer = c.gameObject().Layer();
  s->trigger = c.IsTrigger();
  s->host.parts = {s.get()};
  s->host.trigger = s->trigger;
  c.state_ = s.get();
  ColliderState& ref = *s;
  colliders_.push_back(std::move(s));
  SetOwner(ref, FindOwner(c));
}

void WorldImpl::Detach(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  ++changes_;
  EndPairsOf(*s);
  // Bodies resting on it are not tested any more: wake them so that they notice it is gone.
  if (s->shape && s->placed) {
    btVector3 min, max;
    s->shape->getAabb(s->body ? s->body->body->getWorldTransform() * s->local : s->local, min, max);
    WakeAround(min, max);
  }
  RemoveOwnObject(*s);
  SetOwner(*s, nullptr);
  if (s->shape) retired_.push_back(std::move(s->shape));
  c.state_ = nullptr;
  SwapRemove(colliders_, s);
}

void WorldImpl::Attach(Rigidbody& rb) {
  if (rb.state_) return;
  ++changes_;
  auto b = bodyStates_.Make();
  b->world = this;
  b->rb = &rb;
  b->transform = &rb.transform();
  b->kinematic = rb.IsKinematic();
  b->slot = bodies_.size();
  b->emptyShape = std::make_unique<btSphereShape>(0.5f);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->emptyShape.get());
  b->body = rigidBodies_.Make(info);
  b->body->setUserPointer(&b->host);
  b->body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  b->host.body = b.get();
  rb.state_ = b.get();
  BodyState& ref = *b;
  bodies_.push_back(std::move(b));
  ApplyBodyProperties(ref, lastStep_);
  ref.body->setLinearVelocity(ToBt(rb.velocity_));
  ref.body->setAngularVelocity(ToBt(rb.angularVelocity_ * kDeg2Rad));
  // Colliders already in the world on this object or below it now belong to the body.
  membershipDirty_ = true;
}

void WorldImpl::Detach(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  ++changes_;
  if (b->inWorld) {
    const btBroadphaseProxy* p = b->body->getBroadphaseHandle();
    WakeAround(p->m_aabbMin, p->m_aabbMax);
  }
  RemoveBodyFromWorld(*b);
  rb.velocity_ = FromBt(b->body->getLinearVelocity());
  rb.angularVelocity_ = FromBt(b->body->getAngularVelocity()) * kRad2Deg;
  // A copy: SetOwner takes each one out of the body's list.
  std::vector<ColliderState*>& members = leaving_;
  members.assign(b->members.begin(), b->members.end());
  for (ColliderState* m : members) SetOwner(*m, nullptr);
  members.clear();
  membershipDirty_ = true;  // they may belong to a body further up now
  if (b->compound) retired_.push_back(std::move(b->compound));
  rb.state_ = nullptr;
  SwapRemove(bodies_, b);
}

void WorldImpl::BodyChanged(BodyState& b, bool kinematicChanged) {
  ++changes_;
  b.kinematic = b.rb->IsKinematic();
  // A built body switches in place: taking it out of Bullet and back would drop its broadphase
  // proxy and contact manifolds and make new ones, on every pick-up and release of a piece.
  if (kinematicChanged && b.everBuilt && !b.topologyDirty) ApplyKind(b, b.builtKinematic != b.rb->IsKinematic());
  b.propsDirty = true;
  // Mass and damping apply at once, so that an impulse right after SetMass uses the new mass.
  if (!b.rb->IsKinematic() && !b.topologyDirty) ApplyBodyProperties(b, lastStep_);
}

void WorldImpl::Forget(Object& obj) {
  if (auto* c = dynamic_cast<Collider*>(&obj)) {
    if (c->state_) Detach(*c);
    // Events of this collider not yet delivered: its side is gone, the other side still hears the end.
    std::vector<std::pair<const Collider*, const Collider*>> dropped;  // pairs whose begin never got out
    if (delivering_) {
      for (size_t i = deliveringIndex_ + 1; i < delivering_->size(); ++i) {
        PendingEvent& e = (*delivering_)[i];
        if (e.a.collider.Get() != c && e.b.collider.Get() != c) continue;
        bool isEnd = e.kind == PendingEvent::Kind::TriggerExit || e.kind == PendingEvent::Kind::CollisionExit;
        if (isEnd) HoldForSurvivor(e, *c);
        else dropped.push_back({e.a.collider.Get(), e.b.collider.Get()});
        e.a.collider.Reset();
        e.b.collider.Reset();
      }
    }
    std::vector<PendingEvent> ends;
    for (size_t i = 0; i < pendingExits_.size();) {
      PendingEvent& e = pendingExits_[i];
      if (e.a.collider.Get() == c || e.b.collider.Get() == c) {
        ends.push_back(std::move(e));
        pendingExits_.erase(pendingExits_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    for (auto& e : ends) {
      auto same = [&](const std::pair<const Collider*, const Collider*>& p) {
        return (p.first == e.a.collider.Get() && p.second == e.b.collider.Get()) ||
               (p.first == e.b.collider.Get() && p.second == e.a.collider.Get());
      };
      if (std::find_if(dropped.begin(), dropped.end(), same) != dropped.end()) continue;
      HoldForSurvivor(e, *c);
    }
  } else if (auto* rb = dynamic_cast<Rigidbody*>(&obj)) {
    if (rb->state_) Detach(*rb);
  }
}

// ---- [SECTION] Ownership and own objects --------------------------------------------------------

BodyState* WorldImpl::FindOwner(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->Parent())
    for (const auto& comp : t->gameObject().Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
        if (rb->state_) return rb->state_;
  return nullptr;
}

void WorldImpl::SetOwner(ColliderState& s, BodyState* owner) {
  BodyState* old = s.body;
  if (old == owner) return;
  if (old) {
    auto& m = old->members;
    m.erase(std::remove(m.begin(), m.end(), &s), m.end());
    if (!s.trigger) {
      // The compound still points at this collider's shape: keep the body out until rebuilt.
      RemoveBodyFromWorld(*old);
      old->topologyDirty = true;
    }
  }
  RemoveOwnObject(s);
  s.body = owner;
  s.host.body = owner;
  s.childIndex = -1;
  s.placed = false;
  s.dirty = true;
  if (owner) {
    owner->members.push_back(&s);
    if (!s.trigger) {
      RemoveBodyFromWorld(*owner);
      owner->topologyDirty = true;
    }
  }
}

void WorldImpl::RemoveOwnObject(ColliderState& s) {
  if (!s.objectInWorld) return;
  world_->removeCollisionObject(s.object.get());
  s.objectInWorld = false;
}

void WorldImpl::AddOwnObject(ColliderState& s) {
  if (!s.object) {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setUserPointer(&s.host);
  }
  s.host.parts = {&s};
  s.host.body = s.body;
  s.host.trigger = s.trigger;
  s.object->setCollisionShape(s.shape.get());
  int flags = s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s.object->setCollisionFlags(flags);
  // Scenery rests like Bullet's static bodies; triggers of bodies stay awake so that their pairs
  // with resting scenery keep being tested.
  s.object->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  s.object->setWorldTransform(s.body ? s.body->body->getWorldTransform() * s.local : s.local);
  world_->addCollisionObject(s.object.get(), static_cast<int>(Group(s.layer)), static_cast<int>(masks_[s.layer]));
  StaleBounds(*s.object);  // Bullet's first bounds lack the contact margin a refresh adds
  s.objectInWorld = true;
  s.refilter = false;
  if (!s.body) {
    const btBroadphaseProxy* p = s.object->getBroadphaseHandle();
    WakeAround(p->m_aabbMin, p->m_aabbMax);
  }
}

void WorldImpl::PlaceOwnObject(ColliderState& s, const btTransform& pose) {
  if (!s.objectInWorld || NearlyEqual(pose, s.object->getWorldTransform())) return;
  const btBroadphaseProxy* p = s.object->getBroadphaseHandle();
  btVector3 oldMin = p->m_aabbMin, oldMax = p->m_aabbMax;
  s.object->setWorldTransform(pose);
  RefreshBounds(*s.object);
  if (!s.body) {
    // Resting bodies are not tested against resting scenery: wake those the move concerns.
    WakeAround(oldMin, oldMax);
    WakeAround(p->m_aabbMin, p->m_aabbMax);
  }
}

void WorldImpl::RefreshBounds(btCollisionObject& o) {
  world_->updateSingleAabb(&o);
  o.setUserIndex2(MovedByBullet(o) ? 0 : world_->serial);
}

void WorldImpl::WakeAround(const btVector3& min, const btVector3& max) {
  WakeCallback wake;
  broadphase_->aabbTest(min, max, wake);
}

// ---- [SECTION] Bodies ---------------------------------------------------------------------------

void WorldImpl::RemoveBodyFromWorld(BodyState& b) {
  if (!b.inWorld) return;
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void WorldImpl::ApplyBodyProperties(BodyState& b, float dt) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  b.propsDirty = false;
  b.dampingStep = dt;
  if (rb.IsKinematic()) return;
  float mass = std::max(rb.Mass(), 1e-6f);
  btVector3 inertia(0, 0, 0);
  body.getCollisionShape()->calculateLocalInertia(mass, inertia);
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
  if (rb.UseGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity_));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  RigidbodyConstraints c = rb.Constraints();
  auto free = [&](RigidbodyConstraints f) { return HasConstraint(c, f) ? 0.0f : 1.0f; };
  btVector3 lin(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                free(RigidbodyConstraints::FreezePositionZ));
  btVector3 ang(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                free(RigidbodyConstraints::FreezeRotationZ));
  body.setLinearFactor(lin);
  body.setAngularFactor(ang);
  // Bullet integrates the position from the velocity itself: frozen axes must hold no velocity.
  body.setLinearVelocity(body.getLinearVelocity() * lin);
  body.setAngularVelocity(body.getAngularVelocity() * ang);
  body.setDamping(DampingFor(rb.Drag(), dt), DampingFor(rb.AngularDrag(), dt));
}

void WorldImpl::RebuildBody(BodyState& b) {
  RemoveBodyFromWorld(b);
  btRigidBody& body = *b.body;
  Rigidbody& rb = *b.rb;

  std::vector<ColliderState*>& solids = solids_;
  solids.clear();
  for (ColliderState* m : b.members) {
    m->childIndex = -1;
    if (!m->trigger && m->shape) solids.push_back(m);
  }
  b.host.parts = solids;
  btCollisionShape* shape = b.emptyShape.get();
  if (solids.size() == 1 && NearlyIdentity(solids[0]->local)) {
    shape = solids[0]->shape.get();
    if (b.compound) retired_.push_back(std::move(b.compound));
  } else if (!solids.empty()) {
    auto compound = std::make_unique<btCompoundShape>(solids.size() > 8, static_cast<int>(solids.size()));
    for (size_t i = 0; i < solids.size(); ++i) {
      compound->addChildShape(solids[i]->local, solids[i]->shape.get());
      solids[i]->childIndex = static_cast<int>(i);
    }
    if (b.compound) retired_.push_back(std::move(b.compound));
    b.compound = std::move(compound);
    shape = b.compound.get();
  } else if (b.compound) {
    retired_.push_back(std::move(b.compound));
  }
  body.setCollisionShape(shape);

  uint32_t group = 0, mask = 0;
  for (ColliderState* s : solids) {
    group |= Group(s->layer);
    mask |= masks_[s->layer];
  }
  ApplyKind(b, b.everBuilt && b.builtKinematic != rb.IsKinematic());
  solids.clear();
  b.everBuilt = true;
  world_->addRigidBody(&body, static_cast<int>(group), static_cast<int>(mask));
  StaleBounds(body);
  b.inWorld = true;
  b.topologyDirty = false;
}

void WorldImpl::ApplyKind(BodyState& b, bool switched) {
  btRigidBody& body = *b.body;
  StaleBounds(body);  // a dynamic body's bounds also cover its predicted pose
  const bool kinematic = b.rb->IsKinematic();
  bool solid = false;
  float minExtent = std::numeric_limits<float>::max();
  for (ColliderState* m : b.members) {
    if (m->trigger || !m->shape) continue;
    solid = true;
    minExtent = std::min(minExtent, m->minExtent);
  }
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (!solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (switched) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  if (kinematic) {
    // setMassProps(0) marks the body static; a kinematic body is "static" with the kinematic flag.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setCcdMotionThreshold(0);
    // Kinematic bodies must never sleep, or their pairs with resting scenery stop being tested.
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.propsDirty = false;
  } else {
    body.setCollisionFlags(flags);
    ApplyBodyProperties(b, lastStep_);
    if (solid) {
      body.setCcdMotionThreshold(minExtent * 0.5f);
      body.setCcdSweptSphereRadius(minExtent * 0.2f);
    } else {
      body.setCcdMotionThreshold(0);
    }
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  b.builtKinematic = kinematic;
}

// ---- [SECTION] Sync -----------------------------------------------------------------------------

int WorldImpl::PlaceCollider(ColliderState& s, const btTransform* bodyPose) {
  Collider& c = *s.collider;
  const Transform& t = *s.transform;
  Vec3 scale = t.LossyScale();
  s.placedScale = scale;
  Vec3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  ScaledShape scaled = ScaleShape(c.Shape(), absScale);
  int changes = 0;
  if (!s.shape || !(scaled == s.scaled)) {
    // Bullet objects may still point at the old shape until they are rebuilt in this sync.
    if (s.shape) retired_.push_back(std::move(s.shape));
    s.shape = MakeShape(scaled, s.minExtent);
    s.scaled = scaled;
    changes |= kShapeChanged;
  }
  Quat rot = t.Rotation();
  btTransform world(ToBt(rot), ToBt(t.Position() + rot * Scale(c.Center(), scale)));
  btTransform local = bodyPose ? bodyPose->inverseTimes(world) : world;
  if (!s.placed || !NearlyEqual(local, s.local)) {
    s.local = local;
    changes |= kPoseChanged;
  }
  s.placed = true;
  return changes;
}

bool WorldImpl::KeepsPlacement(const ColliderState& m) {
  const Vec3 scale = m.transform->LossyScale();
  if (!(scale == m.placedScale)) return false;
  for (const Transform* t = m.transform; t; t = t->Parent()) {
    const Vec3 s = t->LocalScale();
    if (s.x != s.y || s.y != s.z) return false;
  }
  return true;
}

void WorldImpl::SyncBody(BodyState& b, bool forStep) {
  btRigidBody& body = *b.body;
  const Transform& t = *b.transform;
  uint64_t signature = ChainSignature(&t);
  bool moved = !b.placed || signature != b.signature;
  btTransform transformPose;  // the transform's pose, computed at its first use
  bool posedFromTransform = false;
  auto pose = [&]() -> const btTransform& {
    if (!posedFromTransform) {
      transformPose = PoseOf(t);
      posedFromTransform = true;
    }
    return transformPose;
  };
  if (b.propsDirty || (b.dampingStep != lastStep_ && !b.kinematic)) ApplyBodyProperties(b, lastStep_);

  if (moved) {
    // Moved by code (or new): a teleport. The velocity is kept; a kinematic body gets none from it.
    b.signature = signature;
    b.placed = true;
    b.teleported = true;
    body.setWorldTransform(pose());
    body.setInterpolationWorldTransform(pose());
    StaleBounds(body);
    if (!b.kinematic) body.activate(true);
  }

  // Triggers whose own object must follow: the body's pose or their local pose changed.
  bool posed = moved;
  for (ColliderState* m : b.members) {
    uint64_t ms = m->syncSignature;
    const bool same = !m->dirty && m->placed && ms == m->signature;
    // A body moved as a whole carries its members along: their poses relative to it stay (up
    // to rounding) unless their world scale changed.
    if (same && (!moved || KeepsPlacement(*m))) continue;
    m->signature = ms;
    m->dirty = false;
    int changes = PlaceCollider(*m, &pose());
    if (m->trigger) {
      if ((changes & kShapeChanged) || m->refilter) RemoveOwnObject(*m);
      if (changes & kPoseChanged) posed = true;
    } else if (changes & kShapeChanged) {
      RemoveBodyFromWorld(b);
      b.topologyDirty = true;
    } else if ((changes & kPoseChanged) && !b.topologyDirty) {
      if (b.compound && m->childIndex >= 0) {
        b.compound->updateChildTransform(m->childIndex, m->local, true);
        if (b.inWorld) RefreshBounds(body);
      } else {
        RemoveBodyFromWorld(b);
        b.topologyDirty = true;
      }
    }
  }

  if (b.topologyDirty) RebuildBody(b);
  else if (moved && b.inWorld) RefreshBounds(body);

  if (forStep && (b.hasMovePosition || b.hasMoveRotation)) {
    btTransform target = body.getWorldTransform();
    if (b.hasMovePosition) target.setOrigin(b.movePosition);
    if (b.hasMoveRotation) target.setRotation(b.moveRotation);
    b.hasMovePosition = b.hasMoveRotation = false;
    body.setWorldTransform(target);
    StaleBounds(body);
    posed = true;
    if (b.kinematic) {
      // The interpolation pose stays where the body was: Bullet derives the kinematic velocity
      // from the two, so the body pushes what lies on its way.
      b.movedByTarget = true;
    } else {
      body.setInterpolationWorldTransform(target);
      body.activate(true);
      b.teleported = true;
    }
    if (b.inWorld) RefreshBounds(body);
  }

  // An own object still at the pose it was given (here or at the write-back) is left alone.
  const btTransform& current = body.getWorldTransform();
  for (ColliderState* m : b.members) {
    if (!m->trigger) continue;
    if (!m->objectInWorld) AddOwnObject(*m);
    else if (posed) PlaceOwnObject(*m, current * m->local);
  }

  if (forStep) {
    b.sweepThisStep = b.hasLastDetect && !b.teleported;
    b.lastSlot ^= 1;
    b.detect[b.lastSlot] = current;
    b.hasLastDetect = true;
    b.teleported = false;
    b.activeAtStep = body.isActive();
    b.stepVelocity = body.getLinearVelocity();
  }
}

void WorldImpl::SyncStatic(ColliderState& s) {
  uint64_t signature = s.syncSignature;
  bool moved = !s.placed || signature != s.signature;
  if (!moved && !s.dirty && s.objectInWorld && !s.refilter) return;
  s.signature = signature;
  s.dirty = false;
  int changes = PlaceCollider(s, nullptr);
  if (!s.objectInWorld || (changes & kShapeChanged) || s.refilter) {
    if (s.objectInWorld) {
      const btBroadphaseProxy* p = s.object->getBroadphaseHandle();
      WakeAround(p->m_aabbMin, p->m_aabbMax);
    }
    RemoveOwnObject(s);
    AddOwnObject(s);
  } else if (changes & kPoseChanged) {
    PlaceOwnObject(s, s.local);
  }
}

uint64_t WorldImpl::StaticSignature(const Transform& t) {
  const Transform* parent = t.Parent();
  if (!parentKept_ || parent != keptParent_) {
    keptParent_ = parent;
    keptParentSignature_ = ChainSignature(parent);
    parentKept_ = true;
  }
  return LinkSignature(keptParentSignature_, t);
}

void WorldImpl::SyncInternal(bool forStep) {
  world_->serial = world_->serial == std::numeric_limits<int>::max() ? 1 : world_->serial + 1;
  if (filtersDirty_) {
    for (auto& b : bodies_) {
      RemoveBodyFromWorld(*b);
      b->topologyDirty = true;
    }
    for (auto& c : colliders_) c->refilter = true;
    filtersDirty_ = false;
  }
  // Ownership, layers and trigger flags first: they decide which Bullet object a collider is part of.
  parentKept_ = false;  // nothing moves during this pass
  statics_.clear();
  // Layers change only through SetLayer, which the world counts: until it counts one, every
  // collider's object is on the layer its state read (and a new state reads it).
  Engine* current = Engine::TryCurrent();
  const uint64_t layers = current ? current->world().LayerVersion() : ~uint64_t{0};
  const bool layersKept = current && layers == layersAt_;
  // The states lie side by side, their transforms and Bullet bodies about the heap: a long pass
  // asks for those of the states ahead.
  constexpr size_t kAhead = engine::detail::kPassAhead;
  const size_t colliderCount = colliders_.size();
  const size_t collidersAheadEnd = engine::detail::PassAheadEnd(colliderCount);
  for (size_t i = 0; i < colliderCount; ++i) {
    if (i < collidersAheadEnd) {
      __builtin_prefetch(colliders_[i + kAhead]->transform);
      __builtin_prefetch(colliders_[i + kAhead]->body);
    }
    ColliderState& s = *colliders_[i];
    s.syncSignature = s.body ? ChainSignature(s.transform, s.body->transform) : StaticSignature(*s.transform);
    if (membershipDirty_ || !s.placed || s.syncSignature != s.signature) {
      BodyState* owner = FindOwner(*s.collider);
      if (owner != s.body) {
        SetOwner(s, owner);
        s.syncSignature = owner ? ChainSignature(s.transform, owner->transform) : StaticSignature(*s.transform);
      }
    }
    const int layer = layersKept && s.layerRead ? s.layer : s.gameObject->Layer();
    s.layerRead = true;
    // The trigger flag only changes through the collider, which marks its state dirty.
    bool trigger = s.dirty ? s.collider->IsTrigger() : s.trigger;
    if (layer != s.layer || trigger != s.trigger) {
      bool triggerChanged = trigger != s.trigger;
      s.layer = layer;
      s.trigger = trigger;
      s.host.trigger = trigger;
      s.dirty = true;
      s.refilter = true;
      if (triggerChanged) RemoveOwnObject(s);
      if (s.body && (triggerChanged || !trigger)) {
        RemoveBodyFromWorld(*s.body);
        s.body->topologyDirty = true;
      }
    }
    if (!s.body) statics_.push_back(&s);  // syncing bodies changes no collider's owner
  }
  membershipDirty_ = false;
  layersAt_ = layers;
  const size_t bodyCount = bodies_.size();
  const size_t bodiesAheadEnd = engine::detail::PassAheadEnd(bodyCount);
  for (size_t i = 0; i < bodyCount; ++i) {
    if (i < bodiesAheadEnd) {
      __builtin_prefetch(bodies_[i + kAhead]->transform);
      __builtin_prefetch(bodies_[i + kAhead]->body.get());
    }
    SyncBody(*bodies_[i], forStep);
  }
  for (ColliderState* s : statics_) SyncStatic(*s);
  retired_.clear();
}

WorldImpl::SyncedAt WorldImpl::Now() const {
  Engine* e = Engine::TryCurrent();
  if (!e) return {0, 0, changes_};  // no scene to follow: every sync runs
  return {e->world().PoseVersion(), e->world().StructureVersion(), changes_};
}

void WorldImpl::Sync() {
  // A query right after a step, or after one that found nothing new, passes over no body.
  const SyncedAt now = Now();
  if (!(now == synced_)) {
    SyncInternal(false);
    synced_ = Now();
  }
  if (aabbsStale_) {
    // Bullet refreshes bounds at the start of a step; queries between steps need them now (those
    // the step or this sync left current are passed over).
    world_->inStep = false;
    world_->updateAabbs();
    aabbsStale_ = false;
  }
}

// ---- [SECTION] Settings -------------------------------------------------------------------------

void WorldImpl::SetGravity(Vec3 g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto& b : bodies_)
    if (!b->rb->IsKinematic() && b->rb->UseGravity()) b->body->setGravity(ToBt(g));
}

bool WorldImpl::LayersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

void WorldImpl::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    masks_[static_cast<size_t>(a)] |= 1u << b;
    masks_[static_cast<size_t>(b)] |= 1u << a;
  } else {
    masks_[static_cast<size_t>(a)] &= ~(1u << b);
    masks_[static_cast<size_t>(b)] &= ~(1u << a);
  }
  filtersDirty_ = true;
  ++changes_;
}

uint32_t WorldImpl::LayerMask(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return masks_[static_cast<size_t>(layer)];
}

int WorldImpl::ManifoldCount() const { return dispatcher_->getNumManifolds(); }

// ---- bodies' accessors --------------------------------------------------------------------------

void WorldImpl::ApplyVelocity(BodyState& b, Vec3 v) {
  b.body->setLinearVelocity(ToBt(v) * b.body->getLinearFactor());
  b.body->activate(true);
}

void WorldImpl::ApplyAngularVelocity(BodyState& b, Vec3 w) {
  b.body->setAngularVelocity(ToBt(w) * b.body->getAngularFactor());
  b.body->activate(true);
}

void WorldImpl::ApplyForce(BodyState& b, Vec3 f, ForceMode mode) {
  btRigidBody& body = *b.body;
  float inv = body.getInvMass();
  float mass = inv > 0 ? 1.0f / inv : 0.0f;
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: body.applyCentralForce(ToBt(f * mass)); break;
    case ForceMode::Impulse: body.applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: body.applyCentralImpulse(ToBt(f * mass)); break;
  }
  body.activate(true);
}

}  // namespace engine::physics::detail
