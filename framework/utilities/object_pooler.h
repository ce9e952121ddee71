#pragma once
// Fixed-size pools of scene objects handed out in rotation by tag: a handed-out copy goes back to
// the end of its queue at once, so a pool never grows and never runs dry (the (Size+1)-th request
// of a tag returns the first copy again, wherever it is).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/template.h"
#include "shell/singleton.h"

namespace Qarv::Vantle::Utilities {

/// Authored as {"type": "ObjectPooler", "Pools": [{"Tag": "PlayableObject", "Template": "PlayableObjectIcon", "Size": 12}]}.
class ObjectPooler : public Singleton<ObjectPooler> {
 public:
  /// One authored pool: its tag, the template asset copied, and how many copies.
  struct Pool {
    std::string Tag;
    engine::Template* Template = nullptr;
    int32_t Size = 0;
    void Fields(engine::FieldArchive& a);
  };

  /// The authored pools, made in this order on creation.
  std::vector<Pool> Pools;
  /// Tag → the copies in hand-out order.
  std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> PoolDictionary;

  /// Makes every authored pool (AddToPool of each record, in list order).
  void InitPool();
  /// Makes the pool `poolTag` of `count` switched-off copies under this pooler's object. A tag
  /// that has a pool already is skipped with the duplicate-tag warning; a count of 0 or less (or
  /// no template) gives an empty pool.
  void AddToPool(const std::string& poolTag, const engine::Template* poolTemplate, int32_t count);
  /// As above, copying a scene object.
  void AddToPool(const std::string& poolTag, const engine::GameObject& poolTemplate, int32_t count);

  /// The next copy of the tag, switched on; nullptr for a tag without a pool or an empty pool.
  engine::GameObject* SpawnFromPool(const std::string& poolTag);
  /// SpawnFromPool, then the copy's world position (metres).
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position);
  /// SpawnFromPool, then world position and world rotation.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation);
  /// SpawnFromPool, then under `parent` at its origin, facing the parent's forward direction.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Transform& parent);
  /// SpawnFromPool, then world position, the parent's forward direction, then under `parent` in place.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Transform& parent);
  /// SpawnFromPool, then world position and rotation, then under `parent` in place.
  engine::GameObject* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation, engine::Transform& parent);

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override { InitPool(); }

 private:
  void Make(const std::string& poolTag, const std::function<engine::GameObject*(engine::Transform&)>& make, int32_t count);
};

}  // namespace Qarv::Vantle::Utilities
