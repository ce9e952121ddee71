// Ray casts against the physics world.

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

// Where a ray leaves an axis-aligned box, or a negative value when it misses the box.
float ExitDistance(const btVector3& origin, const btVector3& dir, const btVector3& min, const btVector3& max) {
  float tNear = 0, tFar = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dir[i]) < 1e-12f) {
      if (origin[i] < min[i] || origin[i] > max[i]) return -1;
      continue;
    }
    float t0 = (min[i] - origin[i]) / dir[i], t1 = (max[i] - origin[i]) / dir[i];
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return -1;
  }
  return tFar;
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
  world_->rayTest(origin, to, cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider->collider;
  hit.rigidbody = cb.collider->body ? cb.collider->body->rb : nullptr;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = FromBt(origin + d * hit.distance);
  hit.normal = FromBt(cb.normal).Normalized();
  return true;
}

}  // namespace engine::physics::detail
