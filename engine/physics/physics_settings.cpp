/*
 * Binds the physics settings to their asset keys, warns about bad layer pairs on load and turns
 * the pairs into one 32-bit mask per layer.
 */
#include "engine/physics/physics_settings.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

void PhysicsSettings::Fields(FieldArchive& a) {
  Asset::Fields(a);
  a("gravity", gravity);
  a("ignoredLayerPairs", ignoredLayerPairs);
  a("queriesHitTriggers", queriesHitTriggers);
}

void PhysicsSettings::OnLoaded() {
  // Only warns; bad pairs stay in the list, so CollisionMasks must skip them itself.
  for (const auto& p : ignoredLayerPairs)
    if (p[0] < 0 || p[0] >= kLayerCount || p[1] < 0 || p[1] >= kLayerCount)
      Log::Warning("PhysicsSettings: ignored layer pair [" + std::to_string(p[0]) + ", " + std::to_string(p[1]) +
                   "] names a layer outside 0..31; skipped");
}

std::array<uint32_t, kLayerCount> PhysicsSettings::CollisionMasks() const {
  std::array<uint32_t, kLayerCount> masks;
  masks.fill(~0u);
  for (const auto& p : ignoredLayerPairs) {
    if (p[0] < 0 || p[0] >= kLayerCount || p[1] < 0 || p[1] >= kLayerCount) continue;
    // Clearing both directions keeps the matrix symmetric: [6, 7] clears bit 7 of masks[6] and bit
    // 6 of masks[7].
    masks[p[0]] &= ~(1u << p[1]);
    masks[p[1]] &= ~(1u << p[0]);
  }
  return masks;
}

}  // namespace engine
