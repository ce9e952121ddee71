/*
 * Changes the player's money and makes the on-screen counter follow. Gains and purchases write the
 * new amount to GameEconomy first, and routines and tweens then bring the text up to it, so the
 * stored amount is the true one while the counter may lag. The number to end on is worked out
 * before the store is touched and carried through the waits. Purchase count-downs share one tween
 * id, which lets a later purchase or an AddMoney without a world point finish the running one. The
 * counter must be bound by InitializeReferences before ShowMoney has any visible effect.
 */
#include "framework/economy/currency_ui.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "framework/economy/game_economy.h"
#include "framework/economy/money_formatter.h"
#include "framework/utilities/object_pooler.h"
#include "framework/utilities/useful_functions.h"
#include "shell/ui/ui_manager.h"

namespace Qarv::Vantle::UI::Currency {
namespace {
using Economy::GameEconomy;
using Economy::MoneyFormatter;
using Utilities::ObjectPooler;

constexpr const char* kCountDownId = "MoneyAnimation";
constexpr const char* kGainIconId = "icon";
constexpr float kPunchDuration = 0.2f;
constexpr int kPunchVibrato = 2;
constexpr float kPunchElasticity = 0.5f;
constexpr float kMaxGainIcons = 10;
constexpr float kMaxDropIcons = 6;
constexpr float kGainIconGap = 0.04f;
constexpr float kDropIconGap = 0.1f;

// Finishes the transform's running tween before punching, so quick repeats start from the resting
// scale instead of building on a half-finished punch.
engine::Tween Punch(engine::Transform& t, float p) {
  engine::Tweens::Complete(t);
  return engine::Tweens::PunchScale(t, {p, p, p}, kPunchDuration, kPunchVibrato, kPunchElasticity);
}
}  // namespace

void CurrencyUI::Fields(engine::FieldArchive& a) {
  UIPanel::Fields(a);
  a("target", target);
  a("moneyAnimationDuration", moneyAnimationDuration);
}

CurrencyUI* CurrencyUI::Find() {
  if (auto* manager = UIManager::Instance())
    if (CurrencyUI* held = manager->CurrencyUI()) return held;
  return engine::FindObjectOfType<CurrencyUI>();
}

void CurrencyUI::Start() {
  // The guard sits here and not in Initialize: a panel that was already initialised is left alone,
  // while a direct call to Initialize repeats the whole setup.
  if (!initialized_) Initialize();
}

void CurrencyUI::Initialize() {
  initialized_ = true;
  UIPanel::Initialize();
  InitializeReferences();
  // Past the end means last: drawn above the sibling panels.
  transform().SetSiblingIndex(100);
}

void CurrencyUI::InitializeReferences() {
  moneyIconGroup = gameObject().GetComponentInChildren<MoneyIconGroup>(true);
  // Cleared before the lookup so that a failed search leaves it null, which turns ShowMoney into a
  // no-op instead of writing to a text found earlier.
  moneyText = {};
  if (engine::Transform* counter = transform().Find("PlayerMoney"))
    moneyText = counter->gameObject().GetComponentInChildren<engine::Text>(true);
  if (!moneyText) engine::Log::Error("CurrencyUI: no text under a child named PlayerMoney; the money is not shown");
  ShowMoney(GameEconomy::PlayerMoney());
}

void CurrencyUI::ShowMoney(float value) {
  if (moneyText) moneyText->SetText(MoneyFormatter::FormatMoney(value));
}

void CurrencyUI::PunchTarget(float punch) {
  if (target) Punch(*target, punch);
}

void CurrencyUI::AddMoney(float amount, bool isAnimated) {
  // A count-down still running would go on calling ShowMoney and overwrite the total this gain
  // puts up.
  engine::Tweens::CompleteById(kCountDownId);
  StartRoutine(Gain(amount, isAnimated));
}

engine::Routine CurrencyUI::Gain(float amount, bool isAnimated) {
  // Read before the store changes; reading afterwards would count the amount twice.
  const float next = GameEconomy::PlayerMoney() + amount;
  GameEconomy::AdjustPlayerMoney(amount);
  if (isAnimated && moneyIconGroup) {
    moneyIconGroup->Init();
    // With a duration of 1.5 s this waits 1.25 s, so the counter changes shortly before a flight
    // of that full length ends.
    co_await engine::WaitRealtime(moneyAnimationDuration * 5.0f / 6.0f);
  }
  if (moneyText) Punch(moneyText->transform(), 0.4f);
  ShowMoney(next);
  PunchTarget(0.8f);
}

void CurrencyUI::AddMoney(float amount, engine::Vec3 from, bool multiple) {
  if (amount == 0) return;
  StartRoutine(GainFrom(amount, from, multiple));
}

void CurrencyUI::Add100K() { AddMoney(50, engine::Vec3{0, 0, 0}, true); }

engine::Routine CurrencyUI::GainFrom(float amount, engine::Vec3 from, bool multiple) {
  // Shared with the icons' landing callbacks, which may outlive this routine's frame.
  auto running = std::make_shared<float>(GameEconomy::PlayerMoney());
  // Fixed before the loop, because the running sum starts below the stored amount and climbs
  // towards this total as icons land.
  const float next = *running + amount;
  GameEconomy::AdjustPlayerMoney(amount);
  engine::Camera* camera = UsefulFunctions::MainCamera();
  // The icons fly in the same space as the target's position, so the world point is projected to
  // the screen first. Without a camera the point is used as given.
  const engine::Vec3 point = camera ? camera->WorldToScreenPoint(from) : from;
  float count = 1;
  // An amount of 50 gives min(50, 10) = 10 icons worth 5 each; an amount below 1 still sends one
  // icon carrying all of it.
  if (multiple) count = amount < 1 ? 1 : std::min(amount, kMaxGainIcons);
  const float perIcon = amount / count;
  ObjectPooler* pooler = ObjectPooler::Instance();
  for (int i = 0; static_cast<float>(i) < count; ++i) {
    engine::GameObject* icon = pooler ? pooler->Spawn(kMoneyIconTag, point, transform()) : nullptr;
    if (icon && target) {
      icon->transform().SetLocalScale({1, 1, 1});
      // The icon may be gone by the time the flight ends, so the callback holds a checked
      // reference and not the raw pointer.
      engine::Ref<engine::GameObject> iconRef(icon);
      engine::Tweens::Move(icon->transform(), target->Position(), moneyAnimationDuration)
          .SetEase(engine::Ease::InBack)
          .SetId(kGainIconId)
          .OnComplete([this, running, perIcon, next, iconRef] {
            *running += perIcon;
            PunchTarget(0.9f);
            if (iconRef) iconRef->SetActive(false);
            // Shows the midpoint between what has landed and the final total. Going from 100 to
            // 150 in ten icons, the first landing makes the sum 105 and the counter 127.5; the
            // exact total appears only in the last step of the routine.
            ShowMoney(*running + (next - *running) * 0.5f);
          });
    } else {
      // Without a pool or a coin the money still arrives; only the flight is missing.
      *running += perIcon;
    }
    co_await engine::WaitRealtime(kGainIconGap);
  }
  // The last icon has only just set off when the loop ends, so one more flight time passes before
  // the exact total is shown.
  co_await engine::WaitRealtime(moneyAnimationDuration);
  ShowMoney(next);
}

bool CurrencyUI::SpendMoney(float amount, bool isAnimated) {
  const float current = GameEconomy::PlayerMoney();
  const float next = current - amount;
  // Spending the exact balance is allowed: 30 out of 30 leaves 0, which is not below 0.
  if (next < 0) {
    engine::Log::Warning("Not enough money");
    return false;
  }
  GameEconomy::AdjustPlayerMoney(-amount);
  // Must come before the new tween is created, since that one takes the same id and would be
  // finished at once. It also keeps two count-downs from writing to the counter together.
  engine::Tweens::CompleteById(kCountDownId);
  engine::Tweens::Virtual(current, next, moneyAnimationDuration, [this](float v) { ShowMoney(v); })
      .SetEase(engine::Ease::OutCubic)
      .SetId(kCountDownId)
      .SetTarget(this);
  if (isAnimated) StartRoutine(DropIcons(amount));
  return true;
}

engine::Routine CurrencyUI::DropIcons(float amount) {
  // An amount of 3 drops three coins and 500 drops six, one every 0.1 s.
  const float count = amount < 1 ? 1 : std::min(amount, kMaxDropIcons);
  ObjectPooler* pooler = ObjectPooler::Instance();
  for (int i = 0; static_cast<float>(i) < count; ++i) {
    // The index gives every coin of this burst its own rotation id, so stopping one leaves the
    // others spinning.
    const std::string id = "moneyRotate" + std::to_string(i);
    engine::GameObject* icon = (pooler && target) ? pooler->Spawn(kMoneyIconTag, *target) : nullptr;
    engine::Image* image = icon ? icon->GetComponentInChildren<engine::Image>() : nullptr;
    if (image) {
      engine::Transform& t = image->transform();
      const engine::Vec3 to{engine::Random::Range(-100.0f, 100.0f), -engine::Random::Range(200.0f, 300.0f), 0};
      // The rotation below loops without end, so the end of the fall is what stops it.
      engine::Tweens::LocalMove(t, to, moneyAnimationDuration).SetEase(engine::Ease::OutCubic).OnComplete([id] {
        engine::Tweens::KillById(id);
      });
      engine::Tweens::Rotate(t, {0, 0, 360}, engine::Random::Range(0.5f, 1.0f), engine::RotateMode::FastBeyond360)
          .SetEase(engine::Ease::OutCubic)
          .SetLoops(-1, engine::LoopType::Incremental)
          .SetId(id);
      engine::Ref<engine::Image> imageRef(image);
      engine::Tweens::Fade(*image, 0.0f, moneyAnimationDuration).OnComplete([imageRef] {
        if (!imageRef) return;
        imageRef->gameObject().SetActive(false);
        engine::Color c = imageRef->GetColor();
        // Full opacity is restored once the image is hidden; otherwise the fade would leave it
        // transparent the next time it is shown.
        c.a = 1;
        imageRef->SetColor(c);
      });
    }
    co_await engine::WaitRealtime(kDropIconGap);
  }
}

}  // namespace Qarv::Vantle::UI::Currency
