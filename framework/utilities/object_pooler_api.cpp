/*
 * Lends scene objects by tag and takes them back through ReleasePooledObject. Awake builds one
 * engine pool per record and then pre-fills those that ask for it, in that order because the
 * filling looks its pools up in _poolDictionary. The Spawn overloads get a switched-off copy from
 * Take, place it and only then switch it on, so a copy becomes active where it belongs. The engine
 * pool calls back into this object to create, take, store and destroy copies.
 */
#include "framework/utilities/object_pooler_api.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/stop_signal.h"
#include "framework/utilities/detail/pool_support.h"

namespace Qarv::Vantle::Utilities {

void ObjectPoolerAPI::PoolClass::Fields(engine::FieldArchive& a) {
  a("tag", tag);
  a("template", templateObject);
  a("softCap", softCap, detail::kPoolSizeLimits);
  a("hardCap", hardCap, detail::kPoolSizeLimits);
  a("createAtStart", createAtStart);
}

void ObjectPoolerAPI::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("poolObjects", poolObjects);
}

void ObjectPoolerAPI::Awake() {
  Initialize();
  CreateAtStart();
}

// Running this again drops the pools and their record of kept copies. The callbacks hold `this`,
// so the pools must not be used after the pooler is gone.
void ObjectPoolerAPI::Initialize() {
  _poolDictionary.clear();
  for (size_t i = 0; i < poolObjects.size(); ++i) {
    const PoolClass& record = poolObjects[i];
    if (_poolDictionary.count(record.tag)) {
      engine::Log::Error(gameObject().Name() + ": pool tag \"" + record.tag + "\" is used twice; the later record is skipped");
      continue;
    }
    // A hard cap below 1 would make a pool that keeps nothing: keep one.
    int32_t hardCap = record.hardCap > 0 ? record.hardCap : 1;
    _poolDictionary.emplace(
        record.tag, engine::ObjectPool<PooledObject>(
                        CreateFunction(i), [this](PooledObject& o) { OnPooledObjectGet(o); },
                        [this](PooledObject& o) { OnPooledObjectRelease(o); }, [this](PooledObject& o) { OnPooledObjectDestroy(o); },
                        true, record.softCap, hardCap));
  }
}

void ObjectPoolerAPI::CreateAtStart() {
  for (const PoolClass& record : poolObjects) {
    if (!record.createAtStart) continue;
    auto* pool = PoolOf(record.tag);
    if (!pool) continue;
    // Copies are held here until the whole batch is made. Giving each one back at once would let
    // the next Get return that same copy, and the pool would start with one. With softCap 10 and
    // hardCap 4, ten are made, four kept and six destroyed on release.
    std::vector<PooledObject> made;
    for (int32_t i = 0; i < record.softCap && !engine::StopSignal::Raised(); ++i) {
      PooledObject copy = pool->Get();
      // An empty copy means creation failed, so stopping here logs a missing template once instead
      // of softCap times.
      if (!copy) break;
      made.push_back(copy);
    }
    for (PooledObject& copy : made) pool->Release(copy);
  }
}

std::function<ObjectPoolerAPI::PooledObject()> ObjectPoolerAPI::CreateFunction(size_t i) {
  const engine::Template* tmpl = i < poolObjects.size() ? poolObjects[i].templateObject : nullptr;
  std::string tag = i < poolObjects.size() ? poolObjects[i].tag : std::string();
  // Template pointer and tag are captured by value, so later changes to poolObjects do not reach a
  // pool already built. An index past the end gives a function that logs the error and returns an
  // empty reference.
  return [tmpl, tag]() -> PooledObject {
    if (!tmpl) {
      engine::Log::Error("ObjectPoolerAPI: pool \"" + tag + "\" has no template to copy");
      return nullptr;
    }
    return engine::Instantiate(*tmpl, nullptr);
  };
}

void ObjectPoolerAPI::OnPooledObjectGet(PooledObject& pooledObject) {
  if (!pooledObject) return;
  // A released copy stays under the parent its last Spawn gave it and comes back under the pooler
  // only here, on the next take. It is kept switched off so that Spawn can move it first.
  pooledObject->transform().SetParent(&transform(), true);
  pooledObject->SetActive(false);
}

void ObjectPoolerAPI::OnPooledObjectRelease(PooledObject& pooledObject) {
  if (pooledObject) pooledObject->SetActive(false);
}

void ObjectPoolerAPI::OnPooledObjectDestroy(PooledObject& pooledObject) {
  if (pooledObject) engine::Destroy(*pooledObject);
}

// The pointer leads into the map and stays valid while other tags are added, but not past the
// clear in Initialize.
engine::ObjectPool<ObjectPoolerAPI::PooledObject>* ObjectPoolerAPI::PoolOf(const std::string& poolTag) {
  auto it = _poolDictionary.find(poolTag);
  return it == _poolDictionary.end() ? nullptr : &it->second;
}

engine::GameObject* ObjectPoolerAPI::Take(const std::string& poolTag) {
  auto* pool = PoolOf(poolTag);
  if (!pool) {
    engine::Log::Error(gameObject().Name() + ": no pool with the tag \"" + poolTag + "\"");
    return nullptr;
  }
  // A kept copy destroyed from outside reads as empty: skip it (the pool then makes a new one).
  for (int tries = pool->CountInactive() + 1; tries > 0; --tries) {
    PooledObject copy = pool->Get();
    if (copy) return copy.Get();
  }
  return nullptr;
}

engine::GameObject* ObjectPoolerAPI::Spawn(const std::string& poolTag, engine::Vec3 position) {
  engine::GameObject* copy = Take(poolTag);
  if (!copy) return nullptr;
  copy->transform().SetPosition(position);
  copy->SetActive(true);
  return copy;
}

engine::GameObject* ObjectPoolerAPI::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation) {
  engine::GameObject* copy = Take(poolTag);
  if (!copy) return nullptr;
  copy->transform().SetPositionAndRotation(position, rotation);
  copy->SetActive(true);
  return copy;
}

engine::GameObject* ObjectPoolerAPI::Spawn(const std::string& poolTag, engine::Transform& parent) {
  engine::GameObject* copy = Take(poolTag);
  if (!copy) return nullptr;
  // Parenting keeps the world position, so the local position has to be zeroed after it. Rotation
  // is not set here.
  copy->transform().SetParent(&parent, true);
  copy->transform().SetLocalPosition({0, 0, 0});
  copy->SetActive(true);
  return copy;
}

engine::GameObject* ObjectPoolerAPI::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Transform& parent) {
  engine::GameObject* copy = Take(poolTag);
  if (!copy) return nullptr;
  copy->transform().SetPosition(position);
  copy->transform().SetParent(&parent, true);
  copy->SetActive(true);
  return copy;
}

engine::GameObject* ObjectPoolerAPI::Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation,
                                           engine::Transform& parent) {
  engine::GameObject* copy = Take(poolTag);
  if (!copy) return nullptr;
  copy->transform().SetPositionAndRotation(position, rotation);
  copy->transform().SetParent(&parent, true);
  copy->SetActive(true);
  return copy;
}

// The tag alone decides which pool receives the copy, so pass the one it was spawned with.
void ObjectPoolerAPI::ReleasePooledObject(const std::string& poolTag, engine::GameObject& pooledObject) {
  auto* pool = PoolOf(poolTag);
  if (!pool) {
    engine::Log::Error(gameObject().Name() + ": no pool with the tag \"" + poolTag + "\"; the copy is not given back");
    return;
  }
  pool->Release(PooledObject(&pooledObject));
}

}  // namespace Qarv::Vantle::Utilities
