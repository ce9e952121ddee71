/*
 * Runs the pop-up as one routine: show the number, pop, shake while the bar drains, shrink, then
 * set the level's _comboValue to 2. A new activation stops a running routine and kills its tweens
 * through their shared id, so the earlier run never reaches that last step. Awake has to set the
 * id before the first activation.
 */
#include "game/managers/combo_pop_up.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/managers/level_controller.h"

namespace Main::Scripts::UI {

int32_t TextHash(const char* text) {
  uint32_t h = 2166136261u;
  // The cast to uint8_t keeps bytes above 127 from being sign-extended, so the hash doesn't depend
  // on whether char is signed.
  for (const char* p = text; *p; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  return static_cast<int32_t>(h);
}

void ComboPopUp::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("comboBar", comboBar);
  a("comboValueText", comboValueText);
}

void ComboPopUp::Awake() {
  // Unsigned sum: the id may wrap, it must not overflow.
  comboPopUpTweenId = static_cast<int32_t>(static_cast<uint32_t>(TextHash("combo_fill")) + static_cast<uint32_t>(InstanceId()));
}

void ComboPopUp::ActivateComboPopUp(int comboValue, float countdown) {
  if (_comboRoutine.IsRunning()) StopRoutine(_comboRoutine);
  _comboRoutine = StartRoutine(ComboRoutine(comboValue, countdown));
}

engine::Routine ComboPopUp::ComboRoutine(int comboValue, float countdown) {
  const int64_t id = comboPopUpTweenId;
  engine::Tweens::KillById(id);
  if (comboValueText) comboValueText->SetText("X" + std::to_string(comboValue));
  engine::Transform& self = transform();
  // A scale vector shorter than 0.00001 counts as hidden and pops the whole object; otherwise only
  // the number pops again.
  if (self.LocalScale().SqrLength() < 1e-10f) {
    gameObject().SetActive(true);
    co_await engine::Tweens::Scale(self, kPopScale, kPopSeconds).From(engine::Vec3{}).SetEase(engine::Ease::OutBack).SetId(id);
  } else if (comboValueText) {
    engine::Tweens::Scale(comboValueText->transform(), 1, kPopSeconds).From(engine::Vec3{}).SetEase(engine::Ease::OutBack).SetId(id);
  }
  const float r = engine::Random::Range(-kShakeDegrees, kShakeDegrees);
  engine::Tweens::ShakeRotation(self, kShakeSeconds, engine::Vec3{0, 0, r}, 5, 35, true).SetId(id);
  // The bar is also the timer: the routine waits here until it is empty, and without a bar the
  // shrink follows at once.
  if (comboBar) co_await engine::Tweens::FillAmount(*comboBar, 0, countdown).From(1.0f).SetId(id);
  co_await engine::Tweens::Scale(self, 0, kPopSeconds).SetEase(engine::Ease::InCirc).SetId(id);
  self.SetLocalScale({0, 0, 0});
  if (auto* level = Managers::Level::LevelController::Instance()) level->_comboValue = 2;
  if (comboBar) comboBar->SetFillAmount(1);
}

void ComboPopUp::ClosedObject() {
  engine::Tweens::Kill(transform());
  transform().SetLocalScale({0, 0, 0});
}

}  // namespace Main::Scripts::UI
