#pragma once
// The project's physics settings: world gravity, which layers collide, and whether queries hit
// triggers. Loaded from the data asset "PhysicsSettings" (assets/resources/PhysicsSettings.json):
//
//   { "gravity": [0, -9.81, 0],
//     "ignoredLayerPairs": [[6, 7], [2, 2]],   // these layer pairs neither collide nor report
//     "queriesHitTriggers": true }
//
// Missing keys keep the defaults below; a missing asset means everything collides with everything.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/asset.h"

namespace engine {

/// Number of physics layers; a layer is 0..31 and a layer mask has bit `1 << layer` per layer.
inline constexpr int kLayerCount = 32;

class PhysicsSettings : public Asset {
 public:
  /// World gravity in m/s^2.
  Vec3 gravity{0, -9.81f, 0};
  /// Unordered layer pairs that do not interact (no contacts, no triggers). Out-of-range layers are
  /// reported when the asset loads and skipped.
  std::vector<std::array<int, 2>> ignoredLayerPairs;
  /// Default of ray casts that do not say whether they hit trigger volumes.
  bool queriesHitTriggers = true;

  void Fields(FieldArchive& a) override;
  void OnLoaded() override;

  /// For each layer, the mask of layers it collides with (derived from ignoredLayerPairs).
  std::array<uint32_t, kLayerCount> CollisionMasks() const;
};

}  // namespace engine
