#pragma once
// Fixed-size pools of particle effects handed out in rotation by tag (colour names, "Obstacle"):
// a handed-out effect is switched on, played, and, for records that ask for it, switched off
// again by the pooler once it has finished.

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
#include "engine/render/particle_effect.h"
#include "engine/routine/routine.h"
#include "engine/scene/template.h"
#include "shell/singleton.h"

namespace Qarv::Vantle::Utilities {

/// Authored as {"type": "ParticlePooler", "Pools": [{"Tag": "Red", "Template": "Effects/Red", "Size": 4, "AutoDeactivate": true}]}.
/// Templates carry their ParticleEffect on their root object.
class ParticlePooler : public Singleton<ParticlePooler> {
 public:
  /// One authored pool; with AutoDeactivate a finished non-looping effect is switched off.
  struct Pool {
    std::string Tag;
    engine::Template* Template = nullptr;
    int32_t Size = 0;
    bool AutoDeactivate = false;
    void Fields(engine::FieldArchive& a);
  };

  /// The authored pools, made in this order on creation.
  std::vector<Pool> Pools;
  /// Tag → the effects (on the copies' roots) in hand-out order.
  std::unordered_map<std::string, std::deque<engine::Ref<engine::ParticleEffect>>> PoolDictionary;

  /// Makes every authored pool (AddToPool of each record, in list order).
  void InitPool();
  /// Makes the pool `poolTag` of `count` switched-off copies under this pooler's object; a
  /// copy without a ParticleEffect on its root is left out (with an error). A tag that has a
  /// pool already is skipped with the duplicate-tag warning.
  void AddToPool(const std::string& poolTag, const engine::Template* poolTemplate, int32_t count);
  /// As above, copying a scene object.
  void AddToPool(const std::string& poolTag, const engine::GameObject& poolTemplate, int32_t count);

  /// The next effect of the tag, switched on and playing; for a tag without a pool logs
  /// "\"<tag>\" tag doesn't exist!" and returns nullptr (an empty pool returns nullptr silently).
  engine::ParticleEffect* SpawnFromPool(const std::string& poolTag);
  /// SpawnFromPool, then the effect's world position (metres).
  engine::ParticleEffect* Spawn(const std::string& poolTag, engine::Vec3 position);
  /// SpawnFromPool, then world position and world rotation.
  engine::ParticleEffect* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation);
  /// SpawnFromPool, then under `parent` at its origin, facing the parent's forward direction.
  engine::ParticleEffect* Spawn(const std::string& poolTag, engine::Transform& parent);
  /// SpawnFromPool, then world position, the parent's forward direction, then under `parent` in place.
  engine::ParticleEffect* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Transform& parent);
  /// SpawnFromPool, then world position and rotation, then under `parent` in place.
  engine::ParticleEffect* Spawn(const std::string& poolTag, engine::Vec3 position, engine::Quat rotation,
                                engine::Transform& parent);

  /// The routine that switches a finished effect off: while it plays, wait w seconds of real time
  /// (w = 0.5 first, then 2^w), then switch it off if it has stopped. The checks fall about 0.5,
  /// 1.91, 4.58, 10.92 and 92.09 s after the start; later ones practically never.
  engine::Routine Deactivate(engine::ParticleEffect* particle);

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override { InitPool(); }

 private:
  void Make(const std::string& poolTag, const std::function<engine::GameObject*(engine::Transform&)>& make, int32_t count);
  const Pool* RecordOf(const std::string& poolTag) const;
};

}  // namespace Qarv::Vantle::Utilities
