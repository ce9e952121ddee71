/*
 * Flies the authored coin icons to a target and puts them back for the next gain. Enabling an icon
 * starts its flight, landing raises onComplete, and the group's listener then punches the target
 * and disables the icon, which returns it to its start. The group must have been enabled once
 * before Init, since that is when it collects its icons.
 */
#include "framework/economy/money_icon_animations.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "framework/economy/currency_ui.h"
#include "shell/helper.h"
#include "shell/ui/ui_manager.h"

namespace Qarv::Vantle::UI::Currency {
namespace {
constexpr float kDefaultDuration = 1.5f;
constexpr float kLandingPunch = 0.9f;
constexpr float kScaleResetDelay = 2.5f;
}  // namespace

float MoneyIconAnimations::duration() const {
  auto* manager = UIManager::Instance();
  auto* currency = manager ? manager->CurrencyUI() : nullptr;
  return currency ? currency->moneyAnimationDuration : kDefaultDuration;
}

void MoneyIconAnimations::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("target", target);
}

void MoneyIconAnimations::OnEnable() {
  // Saved on every enable, so OnDisable can put the icon back and the next flight starts from the
  // same place.
  startPos = transform().Position();
  const float d = duration();
  const int angle = engine::Random::Range(180, 720);
  engine::Tweens::LocalRotate(transform(), {0, 0, static_cast<float>(angle)}, d, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::InExpo);
  if (!target) return;
  engine::Tweens::Move(transform(), target->Position(), d).SetEase(engine::Ease::InBack).OnComplete([this] {
    onComplete.Invoke();
  });
}

void MoneyIconAnimations::OnDisable() {
  // Killed before the position is restored, or the flight would go on moving the icon away from
  // its start.
  engine::Tweens::Kill(transform());
  transform().SetPosition(startPos);
}

void MoneyIconGroup::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("target", target);
}

void MoneyIconGroup::OnEnable() {
  // This runs on every enable; collecting again would list each icon twice.
  if (built_) return;
  built_ = true;
  for (engine::Transform* child : transform().Children()) {
    auto* anim = child->gameObject().GetComponent<MoneyIconAnimations>();
    if (!anim) continue;
    anim->target = target;
    anims.emplace_back(anim);
  }
  landingKeys_.resize(anims.size());
}

void MoneyIconGroup::Init() {
  for (size_t i = 0; i < anims.size(); ++i) {
    MoneyIconAnimations* icon = anims[i].Get();
    if (!icon) continue;
    icon->gameObject().SetActive(true);
    // Only the listener this group added last time goes; authored listeners stay.
    icon->onComplete.Remove(landingKeys_[i]);
    // The key is stored per icon so the next Init can remove exactly this listener, which keeps
    // one landing from punching the target several times.
    landingKeys_[i] = icon->onComplete.Add([this, i] {
      if (target) {
        engine::Tweens::Complete(*target);
        engine::Tweens::PunchScale(*target, {kLandingPunch, kLandingPunch, kLandingPunch}, 0.2f, 2, 0.5f);
      }
      if (MoneyIconAnimations* landed = anims[i].Get()) landed->gameObject().SetActive(false);
    });
  }
  // A 1.5 s flight plus a 0.2 s punch ends at 1.7 s, so the reset at 2.5 s comes after it and
  // clears any scale left by overlapping punches.
  StartRoutine(Helper::InvokeAction([this] { if (target) target->SetLocalScale({1, 1, 1}); }, kScaleResetDelay));
}

}  // namespace Qarv::Vantle::UI::Currency
