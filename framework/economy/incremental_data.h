#pragma once
// One upgrade's authored value and price tables; its level index is persisted by type.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "framework/economy/upgrade_type.h"

/// Authored as {"upgradeType": "Income", "values": [...], "priceValues": [...],
/// "priceIncreaseValue": 5, "valueMultiplier": 2}.
class IncrementalData : public engine::Asset {
 public:
  UpgradeType upgradeType = UpgradeType::Add;
  /// Value per level index.
  std::vector<float> values{1, 2, 3, 3.5f, 4.5f, 5};
  /// Price of the next level per level index.
  std::vector<int32_t> priceValues{10, 12, 15, 20, 25};
  /// Price growth step past the price table (triangular steps).
  int32_t priceIncreaseValue = 0;
  /// Value growth step past the value table.
  int32_t valueMultiplier = 0;

  /// The preference key of this type's level ("UpgradeIndex_Add").
  std::string IndexKey() const;
  /// The persisted level index (0 shown as level 1); 0 when nothing is stored.
  int32_t CurrentIndex() const;
  /// Stores the level index.
  void SetCurrentIndex(int32_t value) const;
  /// CalculateValue().
  float CurrentValue() const { return CalculateValue(); }
  /// CalculatePrice().
  int32_t CurrentPrice() const { return CalculatePrice(); }
  /// The number of entries of `values`.
  int32_t MaxLevel() const { return static_cast<int32_t>(values.size()); }
  /// The value at the current index; past the table the last value plus one step per index.
  /// 0 with an empty table.
  float CalculateValue() const;
  /// The price of the next level; past the table the last price plus triangular steps. 0 with
  /// an empty table; saturates at the 32-bit limit rather than wrapping to a negative price.
  int32_t CalculatePrice() const;

  void Fields(engine::FieldArchive& a) override;
};
