/*
 * Watches button 0 and answers a press and a release with a scale tween each.
 */
#include "game/input/hand_input_controller.h"

#include "engine/input/input.h"
#include "engine/tween/tweens.h"

namespace Qarv::Vantle {

void HandInputController::Update() {
  if (engine::Input::GetMouseButtonDown(0)) Tap();
  if (engine::Input::GetMouseButtonUp(0)) UnTap();
}

void HandInputController::Tap() {
  engine::Tweens::Complete(transform());
  engine::Tweens::Scale(transform(), kPressedScale, kSeconds);
}

void HandInputController::UnTap() {
  // Finishing the press tween first makes the growth start from 0.75 even after a very short tap.
  engine::Tweens::Complete(transform());
  engine::Tweens::Scale(transform(), 1.0f, kSeconds);
}

}  // namespace Qarv::Vantle
