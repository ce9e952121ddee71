/*
 * Shows an upgrade's price and level, sells the next level through CurrencyUI and greys the card
 * out when it cannot be bought. Money changes reach the card through GameEconomy's update event,
 * which runs CheckForMoney while the card is enabled. A purchase takes the money, raises the
 * stored level index, redraws the card and then tells the listeners, in that order. The capped
 * variants hook into SetLevel, which feeds ToggleMax, whose flag CheckForMoney then combines with
 * the price test.
 */
#include "framework/economy/incremental_card.h"

#include <string>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "framework/economy/currency_ui.h"
#include "framework/economy/game_economy.h"
#include "framework/economy/money_formatter.h"

namespace QarvVantle::UI::Scripts::IncrementalUI {
namespace {
using Qarv::Vantle::Economy::GameEconomy;
using Qarv::Vantle::Economy::MoneyFormatter;
using Qarv::Vantle::UI::Currency::CurrencyUI;
}  // namespace

void IncrementalCard::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("currencyButton", currencyButton);
  a("priceTMP", priceTMP);
  a("levelTMP", levelTMP);
  a("disabledCard", disabledCard);
  a("incrementalData", incrementalData);
}

void IncrementalCard::Awake() {
  if (currencyButton) currencyButton->onClick.Add(this, &IncrementalCard::CurrencyPurchase);
  if (!incrementalData) engine::Log::Error("IncrementalCard: no incrementalData on " + gameObject().Name());
  UpdateCardData();
}

void IncrementalCard::OnEnable() {
  // Money may have changed while the card was disabled and not subscribed, so the state is checked
  // before listening resumes.
  CheckForMoney();
  GameEconomy::OnPlayerMoneyUpdate.Add(this, &IncrementalCard::CheckForMoney);
}

void IncrementalCard::OnDisable() { GameEconomy::OnPlayerMoneyUpdate.Remove(this, &IncrementalCard::CheckForMoney); }

// A price of 0 counts as affordable, so a card without data is not greyed out by the money check;
// CurrencyPurchase therefore tests the data separately.
int32_t IncrementalCard::Price() const { return incrementalData ? incrementalData->CalculatePrice() : 0; }

bool IncrementalCard::IsDisabled() const { return disabledCard && disabledCard->ActiveSelf(); }

IncrementalCard& IncrementalCard::UpdateCardData() {
  CheckForMoney();
  if (priceTMP) priceTMP->SetText(MoneyFormatter::FormatMoney(Price()));
  // Comes last because the capped cards update their cap flag here and then run CheckForMoney
  // again with it.
  SetLevel();
  return *this;
}

void IncrementalCard::CheckForMoney() {
  if (disabledCard) disabledCard->SetActive(!GameEconomy::HasPlayerEnoughMoney(static_cast<float>(Price())));
}

IncrementalCard& IncrementalCard::OnCurrency(std::function<void()> onCurrencyPurchase) {
  // Clearing first keeps repeated calls from stacking callbacks. It also drops listeners added
  // directly to the event, and an empty function leaves none.
  OnCurrencyPurchase.Clear();
  if (onCurrencyPurchase) OnCurrencyPurchase.Add(std::move(onCurrencyPurchase));
  return *this;
}

void IncrementalCard::OnDisabledCardClicked() { FailClickAnim(); }

void IncrementalCard::CurrencyPurchase() {
  if (IsDisabled() || !incrementalData) {
    OnDisabledCardClicked();
    return;
  }
  CurrencyUI* currency = CurrencyUI::Find();
  if (!currency) {
    engine::Log::Error("IncrementalCard: no money display in the scene; nothing bought");
    return;
  }
  // The level moves only when the money was really taken.
  if (!currency->SpendMoney(static_cast<float>(Price()), true)) {
    OnDisabledCardClicked();
    return;
  }
  incrementalData->SetCurrentIndex(incrementalData->CurrentIndex() + 1);
  engine::Log::Info("Upgrade " + std::string(UpgradeTypeName(incrementalData->upgradeType)) + " bought: level " +
                    std::to_string(incrementalData->CurrentIndex() + 1) + ", money " +
                    MoneyFormatter::FormatMoney(GameEconomy::PlayerMoney()));
  // Spending already raised the money event, but at that moment the index and price were still the
  // old ones, so the card is checked again against the new price.
  UpdateCardData();
  SuccessClickAnim();
  // Runs last so that listeners see the raised level and the refreshed card.
  OnCurrencyPurchase.Invoke();
}

void IncrementalCard::SetLevel() {
  if (levelTMP && incrementalData) levelTMP->SetText("Lv." + std::to_string(incrementalData->CurrentIndex() + 1));
}

void IncrementalCard::FailClickAnim() {
  // Finishing the previous animation first returns the card to its resting pose, so fast clicks do
  // not shake it from a tilted one.
  engine::Tweens::Complete(transform());
  engine::Tweens::ShakeRotation(transform(), 0.2f, 20.0f, 6, 10, true);
}

void IncrementalCard::SuccessClickAnim() {
  engine::Tweens::Complete(transform());
  engine::Tweens::ShakeRotation(transform(), 0.25f, 10.0f, 3, 90, true);
  // Two yoyo loops shrink the card to 0.8 and bring it back, 0.4 s in total.
  engine::Tweens::Scale(transform(), 0.8f, 0.2f).SetLoops(2, engine::LoopType::Yoyo).SetEase(engine::Ease::Linear);
}

void IncrementalFiniteCard::Fields(engine::FieldArchive& a) {
  IncrementalCard::Fields(a);
  a("closeOnMax", closeOnMax);
  a("maxText", maxText);
}

void IncrementalFiniteCard::SetLevel() {
  IncrementalCard::SetLevel();
  // With six values the cap is reached at index 6, when the level text reads "Lv.7".
  if (incrementalData) ToggleMax(incrementalData->CurrentIndex() >= incrementalData->MaxLevel());
}

// The cap flag has to take part here, because this also runs on every money event and a rich
// player would otherwise re-enable a capped card.
void IncrementalFiniteCard::CheckForMoney() {
  if (disabledCard)
    disabledCard->SetActive(_maxedOut || !GameEconomy::HasPlayerEnoughMoney(static_cast<float>(Price())));
}

void IncrementalFiniteCard::ToggleMax(bool value) {
  for (const auto& o : closeOnMax)
    if (o) o->SetActive(!value);
  // Set before CheckForMoney, which reads it.
  _maxedOut = value;
  CheckForMoney();
  if (maxText) maxText->SetActive(value);
}

void IncrementalLevelBarCard::Fields(engine::FieldArchive& a) {
  IncrementalFiniteCard::Fields(a);
  a("levelBarObjects", levelBarObjects);
}

void IncrementalLevelBarCard::SetLevel() {
  if (!incrementalData) return;
  // The loop below indexes the bars by value position, so fewer bars than values would read past
  // the end. Leaving here also keeps the cap flag as it was.
  if (levelBarObjects.size() < incrementalData->values.size()) {
    engine::Log::Error("Max level should be less or equal than total level bar objects!");
    return;
  }
  const int32_t index = incrementalData->CurrentIndex();
  for (size_t j = 0; j < incrementalData->values.size(); ++j)
    if (levelBarObjects[j]) levelBarObjects[j]->SetActive(static_cast<int32_t>(j) < index);
  // With six bars the card caps at index 5, when the first five are lit.
  ToggleMax(index >= static_cast<int32_t>(levelBarObjects.size()) - 1);
}

}  // namespace QarvVantle::UI::Scripts::IncrementalUI
