/*
 * Makes copies of templates or scene objects up front and hands them out by tag, with no call to
 * give one back. Both AddToPool forms wrap their source in a copy maker and meet in Make, which
 * stores one queue per tag in PoolDictionary. The Spawn overloads go through SpawnFromPool, which
 * picks the copy and switches it on, and then only place it. The authored pools come from
 * InitPool, run by Awake; before that their tags yield nullptr.
 */
#include "framework/utilities/object_pooler.h"

#include "framework/utilities/detail/pool_support.h"

namespace Qarv::Vantle::Utilities {

void ObjectPooler::Pool::Fields(engine::FieldArchive& a) {
  a("Tag", Tag);
  a("Template", Template);
  a("Size", Size, detail::kPoolSizeLimits);
}

void ObjectPooler::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("Pools", Pools);
}

void ObjectPooler::InitPool() {
  for (const Pool& pool : Pools) AddToPool(pool.Tag, pool.Template, pool.Size);
}

void ObjectPooler::AddToPool(const std::string& poolTag, const engine::Template* poolTemplate, int32_t count) {
  Make(poolTag, detail::FromTemplate(poolTemplate), count);
}

void ObjectPooler::AddToPool(const std::string& poolTag, const engine::GameObject& poolTemplate, int32_t count) {
  Make(poolTag, detail::FromObject(poolTemplate), count);
}

// The tag is checked before copying, so a duplicate adds no stray objects to the scene. The queue
// is filled locally and stored last, even when it is empty: a tag added with a count of 0 is taken
// from then on, and a later AddToPool for it makes nothing.
void ObjectPooler::Make(const std::string& poolTag, const detail::CopyMaker& make, int32_t count) {
  if (PoolDictionary.count(poolTag)) {
    detail::WarnDuplicateTag(gameObject(), poolTag);
    return;
  }
  std::deque<engine::Ref<engine::GameObject>> queue;
  detail::MakeCopies(make, transform(), count, poolTag, [&](engine::GameObject& copy) { queue.emplace_back(&copy); });
  PoolDictionary.emplace(poolTag, std::move(queue));
}

engine::GameObject* ObjectPooler::SpawnFromPool(const std::string& poolTag) {
  auto it = PoolDictionary.find(poolTag);
  if (it == PoolDictionary.end()) return nullptr;
  engine::GameObject* copy = detail::TakeInRotation(it->second);
  if (copy) copy->SetActive(true);
  return copy;
}

engine::GameObject* ObjectPooler::Spawn(const std::string& poolTag, engine::Vec3 position) {
  return detail::At(SpawnFromPool(poolTag), position);
}

engine::GameObject* ObjectPooler::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation) {
  return detail::At(SpawnFromPool(poolTag), position, rotation);
}

engine::GameObject* ObjectPooler::Spawn(const std::string& poolTag, engine::Transform& parent) {
  return detail::Under(SpawnFromPool(poolTag), parent);
}

engine::GameObject* ObjectPooler::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Transform& parent) {
  return detail::AtUnder(SpawnFromPool(poolTag), position, parent);
}

engine::GameObject* ObjectPooler::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation, engine::Transform& parent) {
  return detail::AtUnder(SpawnFromPool(poolTag), position, rotation, parent);
}

}  // namespace Qarv::Vantle::Utilities
