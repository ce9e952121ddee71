/*
 * Hands out particle effects by tag and plays them, switching finished ones off where the authored
 * record asks for it. Make fills PoolDictionary with the effect components rather than the
 * objects, so callers receive something they can play directly. SpawnFromPool starts the effect
 * and, if needed, the Deactivate routine that watches it; the Spawn overloads place the effect
 * afterwards, when it is already playing.
 */
#include "framework/utilities/particle_pooler.h"

#include <cmath>

#include "engine/core/log.h"
#include "framework/utilities/detail/pool_support.h"
#include "shell/better_wait_for_seconds.h"

namespace Qarv::Vantle::Utilities {

void ParticlePooler::Pool::Fields(engine::FieldArchive& a) {
  a("Tag", Tag);
  a("Template", Template);
  a("Size", Size, detail::kPoolSizeLimits);
  a("AutoDeactivate", AutoDeactivate);
}

void ParticlePooler::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("Pools", Pools);
}

void ParticlePooler::InitPool() {
  for (const Pool& pool : Pools) AddToPool(pool.Tag, pool.Template, pool.Size);
}

void ParticlePooler::AddToPool(const std::string& poolTag, const engine::Template* poolTemplate, int32_t count) {
  Make(poolTag, detail::FromTemplate(poolTemplate), count);
}

void ParticlePooler::AddToPool(const std::string& poolTag, const engine::GameObject& poolTemplate, int32_t count) {
  Make(poolTag, detail::FromObject(poolTemplate), count);
}

void ParticlePooler::Make(const std::string& poolTag, const detail::CopyMaker& make, int32_t count) {
  if (PoolDictionary.count(poolTag)) {
    detail::WarnDuplicateTag(gameObject(), poolTag);
    return;
  }
  std::deque<engine::Ref<engine::ParticleEffect>> queue;
  // One error per pool is enough, since copies of one template all lack the component alike. Such
  // copies are left out of the queue, so the pool can end up registered but empty.
  bool reported = false;
  detail::MakeCopies(make, transform(), count, poolTag, [&](engine::GameObject& copy) {
    if (auto* effect = copy.GetComponent<engine::ParticleEffect>()) {
      queue.emplace_back(effect);
    } else if (!reported) {
      reported = true;
      engine::Log::Error(gameObject().Name() + ": pool \"" + poolTag + "\": the template has no ParticleEffect on its root; its copies are not handed out");
    }
  });
  PoolDictionary.emplace(poolTag, std::move(queue));
}

// The first match is the right one for authored pools, as Make also keeps the first record of a
// repeated tag. A tag known only from a direct AddToPool call has no record, so its effects are
// not switched off automatically.
const ParticlePooler::Pool* ParticlePooler::RecordOf(const std::string& poolTag) const {
  for (const Pool& pool : Pools)
    if (pool.Tag == poolTag) return &pool;
  return nullptr;
}

engine::ParticleEffect* ParticlePooler::SpawnFromPool(const std::string& poolTag) {
  auto it = PoolDictionary.find(poolTag);
  if (it == PoolDictionary.end()) {
    engine::Log::Info("\"" + poolTag + "\" tag doesn't exist!");
    return nullptr;
  }
  engine::ParticleEffect* effect = detail::TakeInRotation(it->second);
  if (!effect) return nullptr;
  effect->gameObject().SetActive(true);
  effect->Play();
  const Pool* record = RecordOf(poolTag);
  // Looping effects are left out because they do not finish by themselves. Each hand-out starts
  // its own routine, so an effect reused while still playing may be watched by two; either one
  // acts only when it finds the effect stopped.
  if (record && record->AutoDeactivate && !effect->Looping()) StartRoutine(Deactivate(effect));
  return effect;
}

engine::Routine ParticlePooler::Deactivate(engine::ParticleEffect* particle) {
  // The reference is tested again after each wait because the effect may be destroyed meanwhile;
  // the bare pointer could not show that.
  engine::Ref<engine::ParticleEffect> effect(particle);
  float wait = 0.5f;
  while (effect && effect->IsPlaying()) {
    co_await BetterWaitForSeconds::WaitRealtime(wait);
    // An effect lasting 2 s is still playing at the checks near 0.5 and 1.91 s and goes off at the
    // one near 4.58 s, so it stays switched on for a while after it ends.
    if (effect && !effect->IsPlaying()) effect->gameObject().SetActive(false);
    // Grows as 2^w, not 2w: the fifth wait is already about 81 s.
    wait = std::pow(2.0f, wait);
  }
}

engine::ParticleEffect* ParticlePooler::Spawn(const std::string& poolTag, engine::Vec3 position) {
  return detail::At(SpawnFromPool(poolTag), position);
}

engine::ParticleEffect* ParticlePooler::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation) {
  return detail::At(SpawnFromPool(poolTag), position, rotation);
}

engine::ParticleEffect* ParticlePooler::Spawn(const std::string& poolTag, engine::Transform& parent) {
  return detail::Under(SpawnFromPool(poolTag), parent);
}

engine::ParticleEffect* ParticlePooler::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Transform& parent) {
  return detail::AtUnder(SpawnFromPool(poolTag), position, parent);
}

engine::ParticleEffect* ParticlePooler::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation, engine::Transform& parent) {
  return detail::AtUnder(SpawnFromPool(poolTag), position, rotation, parent);
}

}  // namespace Qarv::Vantle::Utilities
