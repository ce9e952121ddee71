#pragma once
// The combo pop-up: "X2", "X3", … with a countdown bar, popped on every cleared piece. Hidden
// while its local scale is zero; a piece cleared before the countdown and the shrink run out
// shows the next number, after that the count starts again at X2.

#include <cstdint>

#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "shell/singleton.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Main::Scripts::UI {

/// Authored on the pop-up's own object (active, local scale zero) as
/// {"type": "ComboPopUp", "comboBar": {"ref": n}, "comboValueText": {"ref": m}}.
class ComboPopUp : public Singleton<ComboPopUp> {
 public:
  static constexpr float kPopSeconds = 0.3f;
  static constexpr float kPopScale = 1.15f;
  static constexpr float kShakeSeconds = 0.35f;
  static constexpr float kShakeDegrees = 15.0f;

  engine::Ref<engine::Image> comboBar;
  engine::Ref<engine::Text> comboValueText;
  /// Id of every tween of this pop-up, unique to it.
  int32_t comboPopUpTweenId = 0;
  engine::RoutineHandle _comboRoutine;

  /// Restarts the pop-up showing "X<comboValue>" with a countdown of `countdown` seconds.
  void ActivateComboPopUp(int comboValue, float countdown);
  /// Hides the pop-up at once (its running routine goes on).
  void ClosedObject();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;

 private:
  engine::Routine ComboRoutine(int comboValue, float countdown);
};

/// A 32-bit hash of a text, the same in every run (FNV-1a).
int32_t TextHash(const char* text);

}  // namespace Main::Scripts::UI
