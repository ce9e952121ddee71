// The physics step and its events: which collider pairs touch, which began and ended, and the
// delivery of the callbacks.
//
// [SECTION] Step and write-back
// [SECTION] Touching pairs
// [SECTION] Sweeps against triggers
// [SECTION] Delivery

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics::detail {
namespace {

// A pair begins once its surfaces are this close (metres); it then lasts while Bullet keeps any
// contact point for it (up to its contact breaking threshold), so resting contacts do not flicker.
constexpr float kBeginDistance = 0.001f;

const Host* HostOf(const btCollisionObject* obj) { return static_cast<const Host*>(obj->getUserPointer()); }

// Appends the manifold's points to `out`, seen from collider `a`.
void AppendContacts(const btPersistentManifold& m, const ColliderState& a, std::vector<RawContact>& out) {
  const Host* h0 = HostOf(m.getBody0());
  bool aIsBody0 = h0 && h0->Part(m.getContactPoint(0).m_index0) == &a;
  for (int i = 0; i < m.getNumContacts(); ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    RawContact rc;
    // Bullet's normal points from its body B towards body A.
    if (aIsBody0) {
      rc.pointA = FromBt(p.m_positionWorldOnA);
      rc.pointB = FromBt(p.m_positionWorldOnB);
      rc.normalOnB = FromBt(p.m_normalWorldOnB);
    } else {
      rc.pointA = FromBt(p.m_positionWorldOnB);
      rc.pointB = FromBt(p.m_positionWorldOnA);
      rc.normalOnB = -FromBt(p.m_normalWorldOnB);
    }
    rc.distance = p.getDistance();
    out.push_back(rc);
  }
}

// Collects every trigger pair a moving collider's shape meets along its motion into `hits`
// (cleared first; kept by the world so that sweeps allocate nothing once it has grown).
class SweepCallback : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCallback(const WorldImpl& world, const ColliderState& self, std::vector<ColliderState*>& hits)
      : hits(hits), world_(world), self_(self) {
    hits.clear();
    m_collisionFilterGroup = static_cast<int>(1u << self.layer);
    m_collisionFilterMask = static_cast<int>(world.LayerMask(self.layer));
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask) || !(m_collisionFilterGroup & proxy->m_collisionFilterMask))
      return false;
    const Host* h = HostOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!h || h->body == self_.body) return false;
    return self_.trigger || h->trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    const Host* h = HostOf(r.m_hitCollisionObject);
    ColliderState* other = h ? h->Part(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
    if (other && (self_.trigger || other->trigger) && world_.LayersCollide(self_.layer, other->layer) &&
        std::find(hits.begin(), hits.end(), other) == hits.end())
      hits.push_back(other);
    // Keep the fraction at 1: every trigger along the way is wanted, not only the first.
    return m_closestHitFraction;
  }
  std::vector<ColliderState*>& hits;

 private:
  const WorldImpl& world_;
  const ColliderState& self_;
};

std::string Describe(const char* what, const Component& c) {
  std::string type = c.TypeName().empty() ? std::string("component") : c.TypeName();
  return std::string(what) + " of " + type + " on '" + c.gameObject().Name() + "'";
}

}  // namespace

template <class F>
void WorldImpl::NotifyObject(GameObject& go, const char* what, F&& call) {
  // The components are held weakly while callbacks run (one may destroy another). A callback may
  // cause a nested notification: it appends its own list past ours and cuts it off again, so
  // indexes stay valid where references into the buffer would not.
  std::vector<Ref<Component>>& list = notifyScratch_;
  const size_t begin = list.size();
  for (const auto& c : go.Components()) list.emplace_back(c.get());
  const size_t end = list.size();
  struct Trim {
    std::vector<Ref<Component>>& list;
    size_t begin;
    ~Trim() { list.erase(list.begin() + static_cast<std::ptrdiff_t>(begin), list.end()); }
  } trim{list, begin};
  for (size_t i = begin; i < end; ++i) {
    Component* c = list[i].Get();
    if (!c || !c->Enabled()) continue;
    try {
      call(*c);
    } catch (const std::exception& e) {
      ::engine::detail::LogCaught(Describe(what, *c), &e);
    } catch (...) {
      ::engine::detail::LogCaught(Describe(what, *c), nullptr);
    }
  }
}

// ---- [SECTION] Step and write-back --------------------------------------------------------------

void WorldImpl::Step(float dt) {
  if (!(dt > 0)) return;
  ++step_;
  lastStep_ = dt;
  SyncInternal(true);
  // One Bullet step of exactly the fixed step (no sub-stepping: the engine already fixes the step).
  world_->inStep = true;
  world_->stepSimulation(dt, 0, dt);
  world_->inStep = false;
  aabbsStale_ = true;
  WriteBack();
  // Bullet and the transforms agree now: a query before anything else changes need not sync.
  synced_ = Now();
  // The kept buffers keep their capacity: steady steps allocate nothing.
  std::vector<PendingEvent>& events = events_;
  events.clear();
  contacts_.clear();
  for (PendingEvent& e : pendingExits_) events.push_back(std::move(e));
  pendingExits_.clear();
  CollectTouching(events);
  Deliver(events);
  events.clear();
}

void WorldImpl::WriteBack() {
  for (auto& up : bodies_) {
    BodyState& b = *up;
    btRigidBody& body = *b.body;
    if (b.kinematic) b.stepVelocity = body.getLinearVelocity();  // what Bullet derived from its move
    bool write = b.inWorld && (b.kinematic ? b.movedByTarget : (b.activeAtStep || body.isActive()));
    b.movedByTarget = false;
    if (!write) continue;
    const btTransform& w = body.getWorldTransform();
    Transform& t = *b.transform;
    t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
    b.signature = ChainSignature(&t);
    // Triggers ride along; their bounds are refreshed before the next query or step.
    for (ColliderState* m : b.members)
      if (m->trigger && m->objectInWorld) {
        const btTransform pose = w * m->local;
        // A kinematic body's triggers were placed there before the step: their bounds still hold.
        if (!(pose == m->object->getWorldTransform())) {
          m->object->setWorldTransform(pose);
          StaleBounds(*m->object);
        }
      }
  }
}

// ---- [SECTION] Touching pairs -------------------------------------------------------------------

EventSide WorldImpl::SideOf(ColliderState& s) const {
  EventSide side;
  side.collider.Reset(s.collider);
  side.body.Reset(s.body ? s.body->rb : nullptr);
  side.velocity = s.body ? FromBt(s.body->stepVelocity) : Vec3{};
  return side;
}

void WorldImpl::EndPairsOf(ColliderState& s) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    TouchingPair& p = it->second;
    if (p.a != &s && p.b != &s) {
      ++it;
      continue;
    }
    PendingEvent e;
    e.kind = p.trigger ? PendingEvent::Kind::TriggerExit : PendingEvent::Kind::CollisionExit;
    e.a = SideOf(*p.a);
    e.b = SideOf(*p.b);
    pendingExits_.push_back(std::move(e));
    it = pairs_.erase(it);
  }
}

void WorldImpl::CollectTouching(std::vector<PendingEvent>& events) {
  newPairs_.clear();
  newManifolds_.clear();
  size_t seenNow = 0;  // pairs found touching in this step, each once
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const Host* h0 = HostOf(m->getBody0());
    const Host* h1 = HostOf(m->getBody1());
    if (!h0 || !h1) continue;
    // All points of one manifold come from one pair of shapes (compound children get their own).
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderState* a = h0->Part(first.m_index0);
    ColliderState* b = h1->Part(first.m_index1);
    if (!a || !b || a == b || a->body == b->body) continue;
    // A compound is filtered by the union of its colliders' layers; each pair by its own.
    if (!LayersCollide(a->layer, b->layer)) continue;
    const bool trigger = a->trigger || b->trigger;
    const uint64_t key = Key(*a, *b);
    auto it = pairs_.find(key);
    if (it != pairs_.end()) {
      TouchingPair& p = it->second;
      if (p.trigger != trigger) {
        // The trigger flag changed while touching: the old kind ends, the new one begins.
        PendingEvent end;
        end.kind = p.trigger ? PendingEvent::Kind::TriggerExit : PendingEvent::Kind::CollisionExit;
        end.a = SideOf(*p.a);
        end.b = SideOf(*p.b);
        events.push_back(std::move(end));
        p.trigger = trigger;
        p.born = step_;
        newPairs_.push_back(key);
      }
      if (p.seen != step_) ++seenNow;
      p.seen = step_;
      if (p.born == step_) newManifolds_.push_back({key, m});
      continue;
    }
    float nearest = m->getContactPoint(0).getDistance();
    for (int k = 1; k < points; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
    if (nearest > kBeginDistance) continue;
    TouchingPair p;
    p.a = a->id < b->id ? a : b;
    p.b = a->id < b->id ? b : a;
    p.trigger = trigger;
    p.seen = p.born = step_;
    pairs_.emplace(key, p);
    ++seenNow;
    newPairs_.push_back(key);
    newManifolds_.push_back({key, m});
  }

  std::vector<std::pair<ColliderState*, ColliderState*>>& through = through_;
  through.clear();
  SweepMovers(through);

  for (uint64_t key : newPairs_) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    TouchingPair& p = it->second;
    PendingEvent e;
    e.kind = p.trigger ? PendingEvent::Kind::TriggerEnter : PendingEvent::Kind::CollisionEnter;
    e.a = SideOf(*p.a);
    e.b = SideOf(*p.b);
    if (!p.trigger) {
      e.contactsBegin = static_cast<uint32_t>(contacts_.size());
      for (const auto& [k, m] : newManifolds_)
        if (k == key) AppendContacts(*m, *p.a, contacts_);
      e.contactsCount = static_cast<uint32_t>(contacts_.size()) - e.contactsBegin;
    }
    events.push_back(std::move(e));
  }
  for (auto& [x, y] : through) {
    PendingEvent e;
    e.kind = PendingEvent::Kind::TriggerEnter;
    e.a = SideOf(*x);
    e.b = SideOf(*y);
    events.push_back(std::move(e));
  }

  ended_.clear();
  if (seenNow != pairs_.size())  // some pair was not found again: it ended
    for (const auto& [key, p] : pairs_)
      if (p.seen != step_) ended_.push_back(key);
  std::sort(ended_.begin(), ended_.end());
  for (uint64_t key : ended_) {
    auto it = pairs_.find(key);
    TouchingPair& p = it->second;
    PendingEvent e;
    e.kind = p.trigger ? PendingEvent::Kind::TriggerExit : PendingEvent::Kind::CollisionExit;
    e.a = SideOf(*p.a);
    e.b = SideOf(*p.b);
    events.push_back(std::move(e));
    pairs_.erase(it);
  }
  for (auto& [x, y] : through) {
    PendingEvent e;
    e.kind = PendingEvent::Kind::TriggerExit;
    e.a = SideOf(*x);
    e.b = SideOf(*y);
    events.push_back(std::move(e));
  }
}

// ---- [SECTION] Sweeps against triggers ----------------------------------------------------------

// A body collider that moved further than its own smallest extent in one step may have skipped a
// trigger that it overlapped at no step. Its shape is swept along the motion; a trigger met on the
// way that touched at neither end is a pass-through: it begins and ends in this step.
void WorldImpl::SweepMovers(std::vector<std::pair<ColliderState*, ColliderState*>>& through) {
  for (auto& up : bodies_) {
    BodyState& b = *up;
    if (!b.sweepThisStep || !b.inWorld || b.members.empty()) continue;
    const btTransform& last = b.LastDetect();
    const btTransform& prev = b.PrevDetect();
    if (last == prev) continue;  // still: no member moved at all
    // Cheap bound first: no point of a collider moved further than the body's origin plus twice
    // the collider's distance from it.
    const float bodyMove = (last.getOrigin() - prev.getOrigin()).length();
    for (ColliderState* m : b.members) {
      if (!m->shape || (m->trigger && !m->objectInWorld)) continue;
      if (bodyMove + 2 * m->local.getOrigin().length() <= m->minExtent) continue;
      btTransform from = prev * m->local;
      btTransform to = last * m->local;
      if ((to.getOrigin() - from.getOrigin()).length() <= m->minExtent) continue;
      SweepCallback cb(*this, *m, sweepHits_);
      world_->convexSweepTest(m->shape.get(), from, to, cb, 0);
      for (ColliderState* other : cb.hits) {
        if (pairs_.count(Key(*m, *other))) continue;  // touching now or at the step before
        bool seen = std::any_of(through.begin(), through.end(), [&](const auto& p) {
          return (p.first == m && p.second == other) || (p.first == other && p.second == m);
        });
        if (!seen) through.push_back({m, other});
      }
    }
  }
}

// ---- [SECTION] Delivery -------------------------------------------------------------------------

void WorldImpl::Deliver(std::vector<PendingEvent>& events) {
  if (events.empty()) return;
  auto* saved = delivering_;
  size_t savedIndex = deliveringIndex_;
  delivering_ = &events;
  for (deliveringIndex_ = 0; deliveringIndex_ < events.size(); ++deliveringIndex_) {
    DeliverSide(events[deliveringIndex_], true);
    DeliverSide(events[deliveringIndex_], false);
  }
  delivering_ = saved;
  deliveringIndex_ = savedIndex;
}

void WorldImpl::HoldForSurvivor(const PendingEvent& e, Collider& dying) {
  HeldExit h;
  h.event = e;
  h.event.contactsCount = 0;  // only ends are held, and they carry no points
  h.toA = e.a.collider.Get() != &dying;
  h.gone = &dying;
  held_.push_back(std::move(h));
}

void WorldImpl::DeliverHeld() {
  // Swap out first: an exit callback may destroy more colliders, whose exits join the next round.
  std::vector<HeldExit> batch;
  batch.swap(held_);
  for (HeldExit& h : batch) DeliverSide(h.event, h.toA, h.gone);
}

void WorldImpl::DeliverSide(PendingEvent& e, bool toA, Collider* gone) {
  using Kind = PendingEvent::Kind;
  EventSide& self = toA ? e.a : e.b;
  EventSide& other = toA ? e.b : e.a;
  Collider* me = self.collider.Get();
  auto otherCollider = [&]() -> Collider* { return other.collider ? other.collider.Get() : gone; };
  if (!me || !otherCollider()) return;

  Collision collision;
  const bool contact = e.kind == Kind::CollisionEnter || e.kind == Kind::CollisionExit;
  // The points go out in the world's kept buffer and come back after the callbacks.
  struct Lend {
    std::vector<ContactPoint>& home;
    std::vector<ContactPoint>& lent;
    Lend(std::vector<ContactPoint>& h, std::vector<ContactPoint>& l) : home(h), lent(l) { lent.swap(home); }
    ~Lend() {
      lent.clear();
      if (home.capacity() < lent.capacity()) home.swap(lent);
    }
  } lend(contactPoints_, collision.contacts);
  if (contact) {
    collision.collider = otherCollider();
    collision.rigidbody = other.body.Get();
    collision.relativeVelocity = other.velocity - self.velocity;
    for (uint32_t i = 0; i < e.contactsCount; ++i) {
      const RawContact& rc = contacts_[e.contactsBegin + i];
      ContactPoint cp;
      cp.point = toA ? rc.pointA : rc.pointB;
      cp.otherPoint = toA ? rc.pointB : rc.pointA;
      cp.normal = toA ? rc.normalOnB : -rc.normalOnB;
      cp.separation = rc.distance;
      cp.thisCollider = me;
      cp.otherCollider = collision.collider;
      collision.contacts.push_back(cp);
    }
  }
  static const char* const kNames[] = {"OnTriggerEnter", "OnTriggerExit", "OnCollisionEnter", "OnCollisionExit"};
  const char* name = kNames[static_cast<int>(e.kind)];
  auto call = [&](Component& c) {
    Collider* o = otherCollider();
    if (!o) return;  // destroyed by an earlier callback
    switch (e.kind) {
      case Kind::TriggerEnter: c.OnTriggerEnter(*o); break;
      case Kind::TriggerExit: c.OnTriggerExit(*o); break;
      case Kind::CollisionEnter: c.OnCollisionEnter(collision); break;
      case Kind::CollisionExit: c.OnCollisionExit(collision); break;
    }
  };

  Ref<GameObject> own(&me->gameObject());
  Rigidbody* body = self.body.Get();
  Ref<GameObject> bodyObject(body && &body->gameObject() != &me->gameObject() ? &body->gameObject() : nullptr);
  NotifyObject(*own, name, call);
  if (bodyObject) NotifyObject(*bodyObject, name, call);
}

}  // namespace engine::physics::detail
