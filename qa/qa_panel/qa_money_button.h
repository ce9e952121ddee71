#pragma once
// The QA money button: a press gives money at once, and holding it on gives ever larger sums
// until the pointer is released.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_event.h"

namespace QA {

/// Authored as {"type": "QAMoneyButton", "moneyButton": {"ref": 3}} on the button's object.
class QAMoneyButton : public engine::Component, public engine::PointerEventHandler {
 public:
  /// Money given at pointer down, and the base of the continuous gifts.
  static constexpr float kBaseGift = 10000.0f;
  /// Seconds of scaled time the pointer must stay held before the continuous gifts begin.
  static constexpr float kHoldDuration = 0.8f;
  /// Seconds of scaled time between two continuous gifts.
  static constexpr float kGiftInterval = 0.3f;

  engine::Ref<engine::Button> moneyButton;
  /// The running continuous-give routine; empty when none runs.
  engine::RoutineHandle giveMoneyRoutine;

  /// The gift of one continuous step at power `p`: ⌊10000^p⌋ in single precision.
  static float GiftAt(float p);

  bool HandlesPointerEvent(engine::EventTriggerType kind) const override;
  /// Pointer down: gives 10000 and starts watching for a hold. Pointer up: stops the gifts.
  void OnPointerEvent(engine::EventTriggerType kind, engine::PointerEventData& data) override;

  void Fields(engine::FieldArchive& a) override;

 private:
  /// Adds `amount` through the scene's money display (logged and skipped when there is none).
  void Give(float amount);
  engine::Routine DetectHold();
  engine::Routine GiveMoneyContinuously();
};

}  // namespace QA
