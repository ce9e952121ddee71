#pragma once
// Conversions between the engine's maths types and Bullet's. Internal to engine/physics.

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::physics::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Both are (x, y, z, w) unit quaternions with the Hamilton product.
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// World pose of a transform without its scale.
inline btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

inline bool NearlyIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
}

inline bool NearlyEqual(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
  return std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

/// Mixes one transform (its instance id and version) into a signature `h`.
inline uint64_t LinkSignature(uint64_t h, const Transform& t) {
  h ^= t.InstanceId() + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= t.Version() + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

/// A signature of a transform and its ancestors up to (not including) `stop`: it changes whenever
/// any of them changes its local values or parent, because versions only grow. Transforms are
/// named by instance id, never reused: one made where a destroyed one was is another one.
inline uint64_t ChainSignature(const Transform* t, const Transform* stop = nullptr) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (; t && t != stop; t = t->Parent()) h = LinkSignature(h, *t);
  return h;
}

}  // namespace engine::physics::detail
