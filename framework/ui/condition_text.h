#pragma once
// A text label that shows a random entry of an authored list each time it is switched on.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/scene/asset.h"
#include "engine/ui/text.h"

namespace Qarv::Vantle::UI {

/// A data asset: {"conditionTextList": ["Nice!", "Great!"]}.
class ConditionTextList : public engine::Asset {
 public:
  std::vector<std::string> conditionTextList;
  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("conditionTextList", conditionTextList);
  }
};

}  // namespace Qarv::Vantle::UI

/// Authored as {"type": "ConditionTextInitializer", "text": {"ref": 3},
/// "conditionTextListData": "ConditionTexts/Praise"}.
class ConditionTextInitializer : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  Qarv::Vantle::UI::ConditionTextList* conditionTextListData = nullptr;

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Shows an entry chosen with equal chances; an absent or empty list leaves the text as it is.
  void OnEnable() override;
};
