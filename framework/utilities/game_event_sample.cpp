/*
 * Polls three keys to raise event channels and turns received void, integer and transform events
 * into label text, all of it written through Show.
 */
#include "framework/utilities/game_event_sample.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace QarvVantle::GameEvents::Sample::Scripts {

void SampleEventRaiser::Fields(engine::FieldArchive& a) {
  engine::Component::Fields(a);
  a("onPressedSpace", onPressedSpace);
  a("onPressedE", onPressedE);
  a("intEventValue", intEventValue);
  a("onPressedT", onPressedT);
  a("transformValue", transformValue);
}

void SampleEventRaiser::Update() {
  // The three tests are independent, so keys pressed in the same frame each raise their channel.
  if (onPressedSpace && engine::Input::GetKeyDown(engine::KeyCode::Space)) onPressedSpace->Raise();
  if (onPressedE && engine::Input::GetKeyDown(engine::KeyCode::E)) onPressedE->Raise(intEventValue);
  if (onPressedT && engine::Input::GetKeyDown(engine::KeyCode::T)) onPressedT->Raise(transformValue.Get());
}

// Looked up once; without a label Show does nothing, though void events are still counted.
void TestText::Awake() { _text = gameObject().GetComponent<engine::Text>(); }

void TestText::Show(std::string text) {
  if (_text) _text->SetText(std::move(text));
}

// Incremented before display, so the first event shows 1.
void TestText::OnVoidEvent() { Show(std::to_string(++_currentCount)); }
void TestText::OnIntEvent(int32_t value) { Show(std::to_string(value)); }
void TestText::OnTransformEvent(engine::Transform* t) { Show(t ? t->gameObject().Name() : std::string()); }

}  // namespace QarvVantle::GameEvents::Sample::Scripts
