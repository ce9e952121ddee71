#pragma once
// Base of every UI panel: a panel shows through its own canvas and knows the scene's UI manager.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace Qarv::Vantle::UI {
class UIManager;
}

/// A panel component on the object that carries the panel's canvas. Authored as
/// {"type": "UIPanel", "canvas": {"ref": 3}} (the canvas is found again by Initialize).
class UIPanel : public engine::Component {
 public:
  /// The panel's own canvas; enabling it shows the panel.
  engine::Ref<engine::Canvas> canvas;
  /// The scene's UI manager, set by Initialize.
  engine::Ref<Qarv::Vantle::UI::UIManager> UIManager;

  /// Whether the canvas is enabled; false without a canvas.
  bool IsCanvasEnable() const;
  /// Enables or disables the canvas; without a canvas logs an error and does nothing.
  void SetCanvasEnable(bool value);

  /// Finds the UI manager (UIManager::Instance) and the canvas of this object. Overrides call
  /// this first.
  virtual void Initialize();

  void Fields(engine::FieldArchive& a) override;
};
