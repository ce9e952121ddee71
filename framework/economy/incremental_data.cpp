/*
 * Works out an upgrade's current value and price from its tables and a level index kept in the
 * preferences. The key depends only on the upgrade type, so assets of the same type share one
 * level.
 */
#include "framework/economy/incremental_data.h"

#include <algorithm>
#include <limits>

#include "engine/storage/player_prefs.h"

std::string IncrementalData::IndexKey() const { return "UpgradeIndex_" + std::string(UpgradeTypeName(upgradeType)); }

int32_t IncrementalData::CurrentIndex() const { return engine::PlayerPrefs::GetInt(IndexKey(), 0); }

void IncrementalData::SetCurrentIndex(int32_t value) const { engine::PlayerPrefs::SetInt(IndexKey(), value); }

float IncrementalData::CalculateValue() const {
  if (values.empty()) return 0.0f;
  // A negative stored index is treated as 0, which keeps the table lookup in range.
  const int64_t i = std::max(CurrentIndex(), 0);
  const int64_t n = static_cast<int64_t>(values.size());
  if (i < n) return values[static_cast<size_t>(i)];
  // With six values ending in 5 and a multiplier of 2, index 6 gives 5 + 2 * 1 = 7 and index 7
  // gives 9.
  return values.back() + static_cast<float>(static_cast<int64_t>(valueMultiplier) * (i - n + 1));
}

int32_t IncrementalData::CalculatePrice() const {
  if (priceValues.empty()) return 0;
  const int64_t i = std::max(CurrentIndex(), 0);
  const int64_t m = static_cast<int64_t>(priceValues.size());
  if (i < m) return priceValues[static_cast<size_t>(i)];
  // Worked in 64 bits: a long-played upgrade must not wrap to a negative (free) price.
  const int64_t k = i - (m - 1);
  // With five prices ending in 25 and a step of 5, index 5 gives 25 + 5 * 1 = 30 and index 6 gives
  // 25 + 5 * 3 = 40.
  const int64_t price = priceValues.back() + static_cast<int64_t>(priceIncreaseValue) * (k * (k + 1) / 2);
  return static_cast<int32_t>(std::clamp<int64_t>(price, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void IncrementalData::Fields(engine::FieldArchive& a) {
  Asset::Fields(a);
  a("upgradeType", upgradeType);
  a("values", values);
  a("priceValues", priceValues);
  a("priceIncreaseValue", priceIncreaseValue);
  a("valueMultiplier", valueMultiplier);
}
