/*
 * Turns clicks on the assigned button into time-scale steps, with clickCount as the only state
 * that picks the next one. Awake and OnDestroy add and remove the same listener.
 */
#include "qa/qa_panel/qa_time_scale_button.h"

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace QA {

void QATimeScaleButton::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("timeScaleButton", timeScaleButton);
  a("clickCount", clickCount);
}

void QATimeScaleButton::Awake() {
  timeScaleText = gameObject().GetComponentInChildren<engine::Text>(true);
  if (timeScaleButton) timeScaleButton->onClick.Add(this, &QATimeScaleButton::ChangeTimeScale);
  else engine::Log::Error("QATimeScaleButton: no button assigned on '" + gameObject().Name() + "'");
  ShowLabel("Time Scale x1");
}

void QATimeScaleButton::OnDestroy() {
  if (timeScaleButton) timeScaleButton->onClick.Remove(this, &QATimeScaleButton::ChangeTimeScale);
}

// The remainder takes the sign of the count, hence the added 3: -1 % 3 is -1, then 2, so that
// click sets scale 1 and the next, at count 0, sets 1.5.
void QATimeScaleButton::ChangeTimeScale() {
  // The count may be authored negative; the cycle still runs 1.5 → 2 → 1.
  switch (((clickCount % 3) + 3) % 3) {
    case 0:
      engine::Time::SetTimeScale(1.5f);
      ShowLabel("Time Scale x1.5");
      break;
    case 1:
      engine::Time::SetTimeScale(2.0f);
      ShowLabel("Time Scale x2");
      break;
    default:
      engine::Time::SetTimeScale(1.0f);
      ShowLabel("Time Scale x1");
      break;
  }
  ++clickCount;
}

// Without a text child the scale still changes, just unlabelled.
void QATimeScaleButton::ShowLabel(const char* text) {
  if (timeScaleText) timeScaleText->SetText(text);
}

}  // namespace QA
