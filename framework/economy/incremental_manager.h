#pragma once
// Indexes the upgrade cards and their data by upgrade type, for code that reads an upgrade.

#include <map>
#include <vector>

#include "engine/core/object.h"
#include "framework/economy/incremental_card.h"
#include "shell/singleton.h"

/// Authored as {"type": "IncrementalManager", "incrementalList": [{"ref": 4}, {"ref": 9}]}.
class IncrementalManager : public Singleton<IncrementalManager> {
 public:
  using Card = QarvVantle::UI::Scripts::IncrementalUI::IncrementalCard;

  std::vector<engine::Ref<Card>> incrementalList;
  std::map<UpgradeType, engine::Ref<Card>> _incrementalCards;
  std::map<UpgradeType, IncrementalData*> _incrementalDatas;

  /// The data of `upgradeType`; nullptr when no card of that type is listed.
  IncrementalData* GetUpgradeData(UpgradeType upgradeType) const;
  /// The card of `upgradeType`; nullptr when none is listed.
  Card* GetUpgradeCard(UpgradeType upgradeType) const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
};
