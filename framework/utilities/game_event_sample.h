#pragma once
// A small demonstration of event channels: keys raise three channels, and a label shows what
// the listeners bound to it receive.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "framework/utilities/game_events.h"

namespace engine {
class Text;
}

namespace QarvVantle::GameEvents::Sample::Scripts {

/// Every frame: space raises onPressedSpace, E raises onPressedE with intEventValue, T raises
/// onPressedT with transformValue, in that order. Unset channels are skipped.
class SampleEventRaiser : public engine::Component {
 public:
  GameEvents::Scripts::Events::VoidEvent* onPressedSpace = nullptr;
  GameEvents::Scripts::Events::IntEvent* onPressedE = nullptr;
  int32_t intEventValue = 0;
  GameEvents::Scripts::Events::TransformEvent* onPressedT = nullptr;
  engine::Ref<engine::Transform> transformValue;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Update() override;
};

/// Shows what it is told on the text label of its own object.
class TestText : public engine::Component {
 public:
  /// Counts void events (from 0) and shows the count.
  void OnVoidEvent();
  /// Shows the value.
  void OnIntEvent(int32_t value);
  /// Shows the name of the placement's scene object ("" for none).
  void OnTransformEvent(engine::Transform* t);

 protected:
  void Awake() override;

 private:
  void Show(std::string text);
  engine::Text* _text = nullptr;
  int32_t _currentCount = 0;
};

}  // namespace QarvVantle::GameEvents::Sample::Scripts
