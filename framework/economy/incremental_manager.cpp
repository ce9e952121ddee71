/*
 * Builds two lookups by upgrade type, one for cards and one for their data, from the authored
 * list. They are filled in Awake, so a query made earlier gets nullptr.
 */
#include "framework/economy/incremental_manager.h"

#include "engine/core/log.h"

void IncrementalManager::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("incrementalList", incrementalList);
}

void IncrementalManager::Awake() {
  for (const auto& ref : incrementalList) {
    Card* card = ref.Get();
    if (!card || !card->incrementalData) {
      engine::Log::Error("IncrementalManager: a listed card has no upgrade data; skipped");
      continue;
    }
    // When two listed cards share a type, the later one replaces the earlier in both maps.
    _incrementalCards[card->incrementalData->upgradeType] = ref;
    _incrementalDatas[card->incrementalData->upgradeType] = card->incrementalData;
  }
}

IncrementalData* IncrementalManager::GetUpgradeData(UpgradeType upgradeType) const {
  auto it = _incrementalDatas.find(upgradeType);
  return it == _incrementalDatas.end() ? nullptr : it->second;
}

IncrementalManager::Card* IncrementalManager::GetUpgradeCard(UpgradeType upgradeType) const {
  auto it = _incrementalCards.find(upgradeType);
  return it == _incrementalCards.end() ? nullptr : it->second.Get();
}
