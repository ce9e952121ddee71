// The money display on the authored level UI and the shop strip of the level-select screen,
// driven on the virtual clock; the cards are clicked through the input source.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "framework/economy/currency_ui.h"
#include "framework/economy/game_economy.h"
#include "framework/economy/incremental_card.h"
#include "framework/economy/incremental_manager.h"
#include "framework/economy/money_formatter.h"
#include "framework/utilities/object_pooler.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using Qarv::Vantle::Economy::GameEconomy;
using Qarv::Vantle::UI::Currency::CurrencyUI;
using QarvVantle::UI::Scripts::IncrementalUI::IncrementalCard;
using QarvVantle::UI::Scripts::IncrementalUI::IncrementalFiniteCard;

// Drives the money display and the shop cards frame by frame and compares three things: the stored
// amount, the shown text and the coins in flight. The stored amount changes within the call, while
// animated text catches up over later frames, so the tests check the store first and then step the
// clock. CurrencyUiTest builds the level UI beside a coin pool; ShopTest loads the LevelSelect
// scene and taps its cards. In both, the money is put in the preferences before the UI exists,
// because the display and the cards take their first state from it.
class CurrencyUiTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::InputSystem::Install(*eng);
  }
  /// The level UI with a coin pool beside it, as a level scene has.
  CurrencyUI* BuildWithPool() {
    // A test may build more than once. The earlier pool is destroyed and a frame is stepped before
    // the next one is made.
    if (pooler_) engine::Destroy(*pooler_);
    Steps(1);
    engine::GameObject* go = eng->world().CreateObject("Pooler");
    pooler_ = go;
    auto* pooler = go->AddComponent<Qarv::Vantle::Utilities::ObjectPooler>();
    // The 12 given here is above the 10 icons that the largest case expects in the air together.
    pooler->AddToPool("MoneyIcon", eng->Assets().Load<engine::Template>("MoneyIcon"), 12);
    auto* ui = BuildLevelUi();
    // Null when the level UI could not be built, so callers assert on the result before using it.
    return ui ? ui->CurrencyUI() : nullptr;
  }
  /// Coin copies switched on under the panel.
  static int FlyingIcons(CurrencyUI& c) {
    int n = 0;
    // Counts direct children only. The icon group is left out although it sits under the same
    // panel, and so are coins that are switched off.
    for (engine::Transform* child : c.transform().Children())
      if (!child->gameObject().GetComponent<Qarv::Vantle::UI::Currency::MoneyIconGroup>() &&
          child->gameObject().GetComponent<engine::Image>() && child->gameObject().ActiveSelf())
        ++n;
    return n;
  }

 private:
  engine::Ref<engine::GameObject> pooler_;
};

TEST_F(CurrencyUiTest, StoredAmountIsShownAtStartAndAnUnanimatedGainShowsInTheSameFrame) {
  engine::PlayerPrefs::SetFloat("PlayerMoney", 1234);
  CurrencyUI* c = BuildWithPool();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->moneyText, nullptr);
  ASSERT_NE(c->target, nullptr);
  // 1234 / 1000 = 1.234, shown with two decimals.
  EXPECT_EQ(c->moneyText->GetText(), "$1.23K");
  c->AddMoney(100, false);
  EXPECT_EQ(GameEconomy::PlayerMoney(), 1334.0f);
  EXPECT_EQ(c->moneyText->GetText(), "$1.33K");
  // The new text is there without a step, but the punch animation needs a frame before the scales
  // leave 1.
  eng->Step();
  EXPECT_GT(c->target->LocalScale().x, 1.0f) << "the counter's coin punches";
  EXPECT_GT(c->moneyText->transform().LocalScale().x, 1.0f) << "the counter punches";
}

TEST_F(CurrencyUiTest, GainFromTheWorldSendsOneIconPerShareAndCountsUp) {
  struct Case {
    float amount;
    int icons;
  };
  // The rows fit one icon per whole dollar, held between 1 and 10: 5 gives 5, 50 is cut to 10
  // icons worth $5 each, and 0.5 still sends one.
  for (const Case k : {Case{5, 5}, Case{50, 10}, Case{0.5f, 1}}) {
    SCOPED_TRACE(k.amount);
    engine::PlayerPrefs::SetFloat("PlayerMoney", 0);
    CurrencyUI* c = BuildWithPool();
    ASSERT_NE(c, nullptr);
    c->AddMoney(k.amount, engine::Vec3{0, 0, 0}, true);
    EXPECT_EQ(GameEconomy::PlayerMoney(), k.amount) << "stored before any animation";
    // The first icon leaves within the AddMoney call itself, before any frame is stepped.
    EXPECT_EQ(FlyingIcons(*c), 1);
    // 0.04 s apart at 60 frames per second: every icon is out within the next frames.
    int most = 0;
    // The tenth icon leaves after 9 × 0.04 = 0.36 s. 40 frames are about 0.67 s, well before the
    // first lands at 1.5 s, so the highest count seen equals the number sent.
    for (int f = 0; f < 40; ++f) {
      eng->Step();
      most = std::max(most, FlyingIcons(*c));
    }
    EXPECT_EQ(most, k.icons);
    // The first lands after the animation's 1.5 s; the counter shows half the way still to go.
    std::string first;
    // Stops at the first change of the text, which is the landing of the first icon. The limit of
    // 120 frames keeps a display that never changes from looping forever; the text then stays
    // empty and the comparison below fails.
    for (int f = 0; f < 120 && first.empty(); ++f) {
      const std::string before = c->moneyText->GetText();
      eng->Step();
      if (c->moneyText->GetText() != before) first = c->moneyText->GetText();
    }
    const float per = k.amount / k.icons;
    // For 50 in 10 icons: per = 5, and 5 + (50 − 5) × 0.5 = 27.5. With a single icon nothing
    // remains, so the first text is already the full 0.5.
    EXPECT_EQ(first, Qarv::Vantle::Economy::MoneyFormatter::FormatMoney(per + (k.amount - per) * 0.5f));
    Steps(240);
    EXPECT_EQ(c->moneyText->GetText(), Qarv::Vantle::Economy::MoneyFormatter::FormatMoney(k.amount));
    EXPECT_EQ(FlyingIcons(*c), 0);
    // The next pass builds its own UI, so this one is destroyed first. The pointer c must not be
    // used after this.
    engine::Destroy(c->UIManager->gameObject());
    Steps(1);
  }
}

TEST_F(CurrencyUiTest, PurchasesCountDownAndAnUnaffordableOneChangesNothing) {
  engine::PlayerPrefs::SetFloat("PlayerMoney", 30);
  CurrencyUI* c = BuildWithPool();
  ASSERT_NE(c, nullptr);
  // One dollar short: the refusal must leave both store and text alone and log a single line.
  EXPECT_FALSE(c->SpendMoney(31));
  EXPECT_EQ(GameEconomy::PlayerMoney(), 30.0f);
  EXPECT_EQ(c->moneyText->GetText(), "$30 ");
  EXPECT_EQ(LinesWith("Not enough money").size(), 1u);
  EXPECT_TRUE(c->SpendMoney(10));
  EXPECT_EQ(GameEconomy::PlayerMoney(), 20.0f);
  // Half a second in, the text must lie strictly on the way, neither at the old amount nor at the
  // new one.
  Steps(30);
  EXPECT_NE(c->moneyText->GetText(), "$30 ");
  EXPECT_NE(c->moneyText->GetText(), "$20 ") << "still counting down";
  // A second purchase completes the first count-down before its own.
  EXPECT_TRUE(c->SpendMoney(20));
  // The store is already at 0 while the text still has its count-down to run.
  EXPECT_EQ(GameEconomy::PlayerMoney(), 0.0f);
  Steps(120);
  EXPECT_EQ(c->moneyText->GetText(), "$0 ");
}

// Opens the level-select scene with a chosen amount of money and keeps its two upgrade cards at
// hand.
class ShopTest : public CurrencyUiTest {
 protected:
  // ASSERT macros need a function returning void, so the cards are handed over in members instead
  // of being returned.
  void Open(float money) {
    engine::PlayerPrefs::SetFloat("PlayerMoney", money);
    std::string err;
    ASSERT_TRUE(eng->Scenes().LoadNow("LevelSelect", engine::LoadSceneMode::Single, &err)) << err;
    Steps(2);
    auto* manager = IncrementalManager::Instance();
    ASSERT_NE(manager, nullptr);
    add = manager->GetUpgradeCard(UpgradeType::Add);
    // The cast yields null if the income card is not of the capped kind, which the assertion below
    // catches.
    income = dynamic_cast<IncrementalFiniteCard*>(manager->GetUpgradeCard(UpgradeType::Income));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(income, nullptr);
  }
  IncrementalCard* add = nullptr;
  IncrementalFiniteCard* income = nullptr;
};

TEST_F(ShopTest, CardGreysOutBelowItsPriceAndBuysTheNextLevelThroughTheMoneyDisplay) {
  // 12 lies between the two prices, 10 and 15, so one card is open and the other grey. The
  // purchase leaves 12 − 10 = 2, below the next price of 12, so the first card greys out as well.
  Open(12);
  EXPECT_EQ(add->priceTMP->GetText(), "$10 ");
  EXPECT_EQ(add->levelTMP->GetText(), "Lv.1");
  EXPECT_FALSE(add->IsDisabled());
  EXPECT_TRUE(income->IsDisabled()) << "12 is below its price of 15";
  Tap(add->currencyButton->transform());
  EXPECT_EQ(GameEconomy::PlayerMoney(), 2.0f);
  // The stored index counts from 0 and the label from 1: index 1 reads "Lv.2".
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeIndex_Add"), 1);
  EXPECT_EQ(add->levelTMP->GetText(), "Lv.2");
  EXPECT_EQ(add->priceTMP->GetText(), "$12 ");
  EXPECT_TRUE(add->IsDisabled());
  // A click on a disabled card only shakes it.
  Tap(add->currencyButton->transform());
  Tap(income->currencyButton->transform());
  EXPECT_EQ(GameEconomy::PlayerMoney(), 2.0f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeIndex_Add"), 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UpgradeIndex_Income"));
}

TEST_F(ShopTest, CappedCardStopsAtItsCapWhateverTheMoney) {
  Open(100000);
  const int cap = income->incrementalData->MaxLevel();
  // Allows two taps more than the cap, so a card that kept selling would go past it and fail
  // below. The loop ends early once the button is hidden, since it can no longer be tapped.
  for (int i = 0; i < cap + 2; ++i) {
    if (!income->currencyButton->gameObject().ActiveInHierarchy()) break;
    Tap(income->currencyButton->transform());
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeIndex_Income"), cap);
  EXPECT_TRUE(income->_maxedOut);
  EXPECT_TRUE(income->IsDisabled());
  EXPECT_TRUE(income->maxText->ActiveSelf());
  EXPECT_FALSE(income->currencyButton->gameObject().ActiveSelf()) << "hidden at the cap";
  const float left = GameEconomy::PlayerMoney();
  // Calls the purchase directly, past the hidden button, to show that the purchase itself refuses
  // at the cap.
  income->CurrencyPurchase();
  EXPECT_EQ(GameEconomy::PlayerMoney(), left);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeIndex_Income"), cap);
}

}  // namespace
