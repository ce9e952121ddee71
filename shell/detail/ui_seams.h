#pragma once
// Stand-ins for the engine's text label, raw image and button until engine/ui provides them.
// Scene files name them "PendingText", "PendingRawImage" and "PendingButton". No compatibility
// promise: they go when the real widgets arrive.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/field_archive.h"

namespace shell::detail {

/// A text label: just the text.
class PendingText : public engine::Component {
 public:
  /// The shown text.
  const std::string& text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  void Fields(engine::FieldArchive& a) override {
    Component::Fields(a);
    a("text", text_);
  }

 private:
  std::string text_;
};

/// A raw image: the name of the image it shows.
class PendingRawImage : public engine::Component {
 public:
  std::string texture;
  void Fields(engine::FieldArchive& a) override {
    Component::Fields(a);
    a("texture", texture);
  }
};

/// A button: click listeners, and Click() to press it from code or tests.
class PendingButton : public engine::Component {
 public:
  engine::Event<> onClick;
  bool interactable = true;
  /// Calls the click listeners when the button is interactable and active.
  void Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
  }
  void Fields(engine::FieldArchive& a) override {
    Component::Fields(a);
    a("interactable", interactable);
  }
};

}  // namespace shell::detail
