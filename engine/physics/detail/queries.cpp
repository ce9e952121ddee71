// Ray casts against the physics world.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics::detail {
namespace {

// Nearest hit on the wanted layers. Compound children are filtered one by one (a body's compound
// is registered with the union of its colliders' layers), so a rejected child never shortens the ray.
class NearestRay : public btCollisionWorld::RayResultCallback {
 public:
  NearestRay(uint32_t layerMask, bool hitTriggers) : layerMask_(layerMask), hitTriggers_(hitTriggers) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = static_cast<int>(layerMask);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask_)) return false;
    const auto* h = static_cast<const Host*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!h || h->parts.empty()) return false;
    return hitTriggers_ || !h->trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const auto* h = static_cast<const Host*>(r.m_collisionObject->getUserPointer());
    ColliderState* c = h ? h->Part(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
    if (!c || !(layerMask_ & (1u << c->layer)) || (!hitTriggers_ && c->trigger)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  ColliderState* collider = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  uint32_t layerMask_;
  bool hitTriggers_;
};

// Where the line from `from` along `dir` runs inside the box [lo, hi]: between the parameters
// `enter` and `leave`, coming in through a face across `axis` (-1 when no face bounds it from
// behind). False when it misses the box.
struct Crossing {
  float enter = -std::numeric_limits<float>::max();
  float leave = std::numeric_limits<float>::max();
  int axis = -1;
};
bool Cross(const btVector3& from, const btVector3& dir, const btVector3& lo, const btVector3& hi, Crossing& c) {
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dir[i]) < 1e-12f) {
      if (from[i] < lo[i] || from[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - from[i]) / dir[i], t1 = (hi[i] - from[i]) / dir[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > c.enter) {
      c.enter = t0;
      c.axis = i;
    }
    c.leave = std::min(c.leave, t1);
    if (c.enter > c.leave) return false;
  }
  return true;
}

// Where a segment from `from` by `delta` first enters a box of half extents `half` centred at
// the origin of its own frame, as a fraction of the segment, with the face's outward normal in
// that frame. Negative when it misses the box or starts inside it (a ray from inside a collider
// does not hit it).
float EnterFraction(const btVector3& from, const btVector3& delta, const btVector3& half, btVector3& normal) {
  Crossing c;
  if (!Cross(from, delta, -half, half, c) || !(c.enter > 0)) return -1;
  normal.setZero();
  normal[c.axis] = delta[c.axis] > 0 ? -1.0f : 1.0f;
  return c.enter;
}

// The segment against the objects whose bounds it crosses (Bullet's broadphase finds them). A box,
// alone or as the children of a compound, is hit by a slab test in its own frame: exact, and a
// fraction of the cost of Bullet's general convex cast, which every other shape still goes through.
class RayWalk : public btBroadphaseRayCallback {
 public:
  RayWalk(const btVector3& from, const btVector3& to, NearestRay& nearest) : from_(from), to_(to), nearest_(nearest) {
    fromPose_.setIdentity();
    fromPose_.setOrigin(from);
    toPose_.setIdentity();
    toPose_.setOrigin(to);
    // What the broadphase's tree walk reads: as Bullet's own ray test sets it up.
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? static_cast<btScalar>(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (nearest_.m_closestHitFraction == 0) return false;  // nothing can be nearer
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!nearest_.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      Box(object, static_cast<const btBoxShape&>(*shape), pose, nullptr);
    } else if (AllBoxes(shape)) {
      const auto& compound = static_cast<const btCompoundShape&>(*shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btCollisionWorld::LocalShapeInfo part{-1, i};
        Box(object, static_cast<const btBoxShape&>(*compound.getChildShape(i)), pose * compound.getChildTransform(i), &part);
      }
    } else {
      btCollisionWorld::rayTestSingle(fromPose_, toPose_, object, shape, pose, nearest_);
    }
    return true;
  }

 private:
  static bool AllBoxes(const btCollisionShape* shape) {
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
  }
  void Box(btCollisionObject* object, const btBoxShape& box, const btTransform& pose, btCollisionWorld::LocalShapeInfo* part) {
    btVector3 normal;
    const float f = EnterFraction(pose.invXform(from_), pose.getBasis().transpose() * (to_ - from_),
                                  box.getHalfExtentsWithMargin(), normal);
    if (f < 0 || f >= nearest_.m_closestHitFraction) return;  // the first of equals stays, as in Bullet
    btCollisionWorld::LocalRayResult result(object, part, pose.getBasis() * normal, f);
    nearest_.addSingleResult(result, true);
  }

  btVector3 from_, to_;
  btTransform fromPose_, toPose_;
  NearestRay& nearest_;
};

// Where a ray leaves an axis-aligned box, or a negative value when it misses the box.
float ExitDistance(const btVector3& origin, const btVector3& dir, const btVector3& min, const btVector3& max) {
  Crossing c;
  if (!Cross(origin, dir, min, max, c) || std::max(0.0f, c.enter) > c.leave) return -1;
  return c.leave;
}

}  // namespace

bool WorldImpl::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  hit = RaycastHit{};
  Vec3 dir = ray.direction.Normalized();
  if (dir.SqrLength() == 0 || !(maxDistance > 0) || layerMask == 0) return false;
  Sync();
  // Bullet casts segments: clip the ray to the bounds of everything in the world, so that an
  // unlimited ray keeps full precision near its origin.
  btVector3 min, max;
  broadphase_->getBroadphaseAabb(min, max);
  btVector3 origin = ToBt(ray.origin), d = ToBt(dir);
  float exit = ExitDistance(origin, d, min - btVector3(1, 1, 1), max + btVector3(1, 1, 1));
  if (exit <= 0) return false;
  float length = std::min(maxDistance, exit);
  btVector3 to = origin + d * length;
  NearestRay cb(layerMask, hitTriggers);
  RayWalk walk(origin, to, cb);
  broadphase_->rayTest(origin, to, walk);
  if (!cb.collider) return false;
  hit.collider = cb.collider->collider;
  hit.rigidbody = cb.collider->body ? cb.collider->body->rb : nullptr;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = FromBt(origin + d * hit.distance);
  hit.normal = FromBt(cb.normal).Normalized();
  return true;
}

}  // namespace engine::physics::detail
