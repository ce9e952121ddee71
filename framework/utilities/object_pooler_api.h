#pragma once
// Pools of scene objects on the engine's generic pool: a copy is taken, used and given back
// explicitly; each tag's pool starts with a soft cap of copies and keeps at most a hard cap of
// given-back copies, destroying the rest.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/pool/object_pool.h"
#include "engine/scene/template.h"
#include "shell/singleton.h"

namespace Qarv::Vantle::Utilities {

/// Authored as {"type": "ObjectPoolerAPI", "poolObjects": [{"tag": "Coin", "template": "Coin",
/// "softCap": 10, "hardCap": 20, "createAtStart": true}]}.
class ObjectPoolerAPI : public Singleton<ObjectPoolerAPI> {
 public:
  using PooledObject = engine::Ref<engine::GameObject>;

  /// One authored pool. `templateObject` is authored as "template" (a word C++ reserves).
  struct PoolClass {
    std::string tag;
    engine::Template* templateObject = nullptr;
    /// The pool's initial capacity, and how many copies are made at start.
    int32_t softCap = 10;
    /// The most given-back copies the pool keeps (at least 1).
    int32_t hardCap = 100;
    bool createAtStart = false;
    void Fields(engine::FieldArchive& a);
  };

  std::vector<PoolClass> poolObjects;

  /// Builds one engine pool per record (see CreateFunction and the pool callbacks); runs on
  /// creation. A repeated tag keeps its first record (the later one is logged and skipped).
  void Initialize();
  /// For each createAtStart record: makes softCap copies and gives them back at once, so the
  /// pool starts with them (at most hardCap are kept); runs on creation, after Initialize.
  void CreateAtStart();

  /// Takes a copy, sets its world position, switches it on; nullptr (with an error) for a tag
  /// without a record or when no copy can be made.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position);
  /// Takes a copy, sets world position and rotation, switches it on.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation);
  /// Takes a copy, puts it under `parent` in place, then at the parent's origin, switches it on.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Transform& parent);
  /// Takes a copy, sets its world position, puts it under `parent` in place, switches it on.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Transform& parent);
  /// Takes a copy, sets world position and rotation, puts it under `parent` in place, switches it on.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation, engine::Transform& parent);
  /// Gives the copy back to the tag's pool (switched off; destroyed beyond the hard cap). A tag
  /// without a record is logged and ignored; giving a copy back twice throws std::invalid_argument.
  void ReleasePooledObject(const std::string& poolTag, engine::GameObject& pooledObject);

  /// The creation callback of record `i`: a new copy of its template at the scene root
  /// (nullptr when it has none).
  std::function<PooledObject()> CreateFunction(size_t i);
  /// Taken: under this pooler's object, switched off.
  void OnPooledObjectGet(PooledObject& pooledObject);
  /// Given back: switched off.
  void OnPooledObjectRelease(PooledObject& pooledObject);
  /// Discarded: destroyed.
  void OnPooledObjectDestroy(PooledObject& pooledObject);

  /// The pool of a tag, or nullptr.
  engine::ObjectPool<PooledObject>* PoolOf(const std::string& poolTag);

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;

 private:
  engine::GameObject* Take(const std::string& poolTag);
  std::unordered_map<std::string, engine::ObjectPool<PooledObject>> _poolDictionary;
};

}  // namespace Qarv::Vantle::Utilities
