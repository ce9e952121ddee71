#pragma once
// Upgrade cards: the price and level of the next upgrade level, greyed out while the player
// cannot afford it, bought through the money display. Two variants stop at a level cap.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/economy/incremental_data.h"

namespace QarvVantle::UI::Scripts::IncrementalUI {

/// Authored as {"type": "IncrementalCard", "currencyButton": {"ref": 3}, "priceTMP": {"ref": 5},
/// "levelTMP": {"ref": 7}, "disabledCard": {"ref": 9}, "incrementalData": "Upgrades/Add"}.
class IncrementalCard : public engine::Component {
 public:
  engine::Ref<engine::Button> currencyButton;
  engine::Ref<engine::Text> priceTMP;
  engine::Ref<engine::Text> levelTMP;
  /// Shown while the card cannot be bought.
  engine::Ref<engine::GameObject> disabledCard;
  /// The upgrade this card sells (an asset by name; not owned).
  IncrementalData* incrementalData = nullptr;
  /// Run after each successful purchase.
  engine::Event<> OnCurrencyPurchase;

  /// CheckForMoney, the price text, then SetLevel; returns this card.
  IncrementalCard& UpdateCardData();
  /// Shows `disabledCard` exactly when the player cannot afford the price.
  virtual void CheckForMoney();
  /// Replaces the purchase listeners with `onCurrencyPurchase`; returns this card.
  virtual IncrementalCard& OnCurrency(std::function<void()> onCurrencyPurchase);
  /// A click on a disabled card: the fail shake.
  virtual void OnDisabledCardClicked();
  /// Buys the next level through the money display, or only shakes while disabled.
  virtual void CurrencyPurchase();
  /// Level text "Lv." + (level index + 1).
  virtual void SetLevel();
  /// The card's feedback animations.
  void FailClickAnim();
  void SuccessClickAnim();
  /// True while `disabledCard` is shown.
  bool IsDisabled() const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The price of the next level; 0 without data.
  int32_t Price() const;
};

/// An IncrementalCard with a cap at the data's value count. Adds "closeOnMax": [{"ref": …}]
/// and "maxText": {"ref": …}.
class IncrementalFiniteCard : public IncrementalCard {
 public:
  std::vector<engine::Ref<engine::GameObject>> closeOnMax;
  engine::Ref<engine::GameObject> maxText;
  bool _maxedOut = false;

  /// The base level text, then ToggleMax(level index >= MaxLevel).
  void SetLevel() override;
  /// Disabled when unaffordable or capped.
  void CheckForMoney() override;
  /// Shows or hides the cap's objects and re-checks the disabled state.
  virtual void ToggleMax(bool value);

  void Fields(engine::FieldArchive& a) override;
};

/// A capped card that shows one bar per level; its cap is one less than its bar count.
/// Adds "levelBarObjects": [{"ref": …}].
class IncrementalLevelBarCard : public IncrementalFiniteCard {
 public:
  std::vector<engine::Ref<engine::GameObject>> levelBarObjects;

  /// Lights the bars below the level index, then ToggleMax; with fewer bars than values logs
  /// an error and changes nothing.
  void SetLevel() override;

  void Fields(engine::FieldArchive& a) override;
};

}  // namespace QarvVantle::UI::Scripts::IncrementalUI
