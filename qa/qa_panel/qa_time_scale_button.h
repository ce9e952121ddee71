#pragma once
// The QA time-scale button: each click steps the game's time scale through 1.5, 2 and back to 1.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace QA {

/// Authored as {"type": "QATimeScaleButton", "timeScaleButton": {"ref": 3}}; the label is the
/// first text among its children.
class QATimeScaleButton : public engine::Component {
 public:
  engine::Ref<engine::Button> timeScaleButton;
  /// Found among the children on creation; nullptr when there is none.
  engine::Ref<engine::Text> timeScaleText;
  /// Clicks so far; the next setting is clickCount modulo 3.
  int32_t clickCount = 0;

  /// 0 → time scale 1.5, 1 → 2, 2 → 1 (by clickCount modulo 3), shown on the label; then counts
  /// the click.
  void ChangeTimeScale();

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Hooks the click and shows "Time Scale x1".
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowLabel(const char* text);
};

}  // namespace QA
