#include "qa/qa_panel/qa_money_button.h"

#include <cmath>

#include "engine/core/field_archive.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "framework/economy/currency_ui.h"

namespace QA {

using engine::EventTriggerType;

void QAMoneyButton::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("moneyButton", moneyButton);
}

float QAMoneyButton::GiftAt(float p) {
  // The power is taken in double and the result kept in single precision, so the floor sees the
  // same value the float power would give.
  return std::floor(static_cast<float>(std::pow(10000.0, static_cast<double>(p))));
}

bool QAMoneyButton::HandlesPointerEvent(EventTriggerType kind) const {
  return kind == EventTriggerType::PointerDown || kind == EventTriggerType::PointerUp;
}

void QAMoneyButton::OnPointerEvent(EventTriggerType kind, engine::PointerEventData&) {
  if (kind == EventTriggerType::PointerDown) {
    Give(kBaseGift);
    StartRoutine(DetectHold());
  } else if (kind == EventTriggerType::PointerUp) {
    StopRoutine(giveMoneyRoutine);
    giveMoneyRoutine = {};
  }
}

void QAMoneyButton::Give(float amount) {
  auto* currency = Qarv::Vantle::UI::Currency::CurrencyUI::Find();
  if (!currency) {
    engine::Log::Warning("QAMoneyButton: no money display in the scene; " + std::to_string(static_cast<int64_t>(amount)) +
                         " not given");
    return;
  }
  currency->AddMoney(amount, false);
}

engine::Routine QAMoneyButton::DetectHold() {
  float elapsed = 0;
  while (engine::Input::GetMouseButton(0) && elapsed < kHoldDuration) {
    co_await engine::NextFrame();
    elapsed += engine::Time::DeltaTime();
  }
  if (engine::Input::GetMouseButton(0)) giveMoneyRoutine = StartRoutine(GiveMoneyContinuously());
}

engine::Routine QAMoneyButton::GiveMoneyContinuously() {
  // Single precision on purpose: ten steps of 0.05 leave p just below 1.5, so it takes one more
  // step and settles just below 1.55.
  float p = 1.0f;
  while (engine::Input::GetMouseButton(0)) {
    Give(GiftAt(p));
    if (p < 1.5f) p += 0.05f;
    co_await engine::WaitSeconds(kGiftInterval);
  }
}

}  // namespace QA
