#pragma once
// The money display: the counter and its coin, and the only way the game changes the money, so
// every gain and purchase is shown. Gains fly coins into the counter (the authored icon group, or
// pooled icons from a world point); purchases drop pooled coins away while the number counts down.

#include <memory>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/routine/routine.h"
#include "engine/ui/text.h"
#include "framework/economy/money_icon_animations.h"
#include "shell/ui/ui_panel.h"

namespace Qarv::Vantle::UI::Currency {

/// Authored as {"type": "CurrencyUI", "canvas": {"ref": 2}, "target": {"ref": 9},
/// "moneyAnimationDuration": 1.5}; the counter is the first text under the child "PlayerMoney".
class CurrencyUI : public UIPanel {
 public:
  /// Pool tag of the coin icons (each copy carries an image).
  static constexpr const char* kMoneyIconTag = "MoneyIcon";

  engine::Ref<MoneyIconGroup> moneyIconGroup;
  engine::Ref<engine::Text> moneyText;
  /// The counter's coin: where icons land and what punches on each landing.
  engine::Ref<engine::Transform> target;
  /// Length of every money animation, seconds.
  float moneyAnimationDuration = 1.5f;

  /// The panel's initialisation, then InitializeReferences, then drawn above its siblings.
  void Initialize() override;
  /// Finds the icon group and the counter and shows the stored amount.
  void InitializeReferences();
  /// Adds `amount` at once; with `isAnimated` the authored icons fly in before the counter
  /// shows it. Completes a running purchase count-down first.
  void AddMoney(float amount, bool isAnimated = true);
  /// Adds `amount` at once and flies pooled icons from the world point `from` (up to 10 with
  /// `multiple`, each worth an equal share). An amount of 0 does nothing.
  void AddMoney(float amount, engine::Vec3 from, bool multiple = false);
  /// The debug control's gain: 50, in ten icons from the world origin.
  void Add100K();
  /// Spends `amount` when the player has it (counting down, coins dropping with `isAnimated`);
  /// otherwise logs "Not enough money" and changes nothing. Returns whether it was spent.
  bool SpendMoney(float amount, bool isAnimated = true);
  /// The scene's money display: the UI manager's, else the first in the scene (a screen
  /// without a UI manager); nullptr when there is none.
  static CurrencyUI* Find();
  /// Shows `value` in the counter.
  void ShowMoney(float value);

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// A panel on a screen without a UI manager initialises itself here.
  void Start() override;

 private:
  bool initialized_ = false;
  engine::Routine Gain(float amount, bool isAnimated);
  engine::Routine GainFrom(float amount, engine::Vec3 from, bool multiple);
  engine::Routine DropIcons(float amount);
  void PunchTarget(float punch);
};

}  // namespace Qarv::Vantle::UI::Currency
