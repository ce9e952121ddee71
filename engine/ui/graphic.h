#pragma once
// Base of every visible UI element: a colour, a material and whether it catches the pointer.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace engine {

class Canvas;
namespace ui::detail { class DrawList; }

class Graphic : public Component {
 public:
  Graphic() { SetUiRole(UiRole::Graphic); }
  ~Graphic() override;

  /// Tint (and alpha) the element draws with.
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Whether the UI ray cast can hit this element (and so whether it catches pointer events).
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; NoteUiChange(); }

  /// The material drawn with, or nullptr for the default UI material.
  engine::Material* GetMaterial() const { return material_; }
  /// Uses a shared material (not owned; an asset or another object's material).
  void SetMaterial(engine::Material* material) { material_ = material; }
  /// Uses a material this graphic owns from now on (kept until the graphic is destroyed).
  engine::Material* SetMaterial(std::unique_ptr<engine::Material> material);
  /// The material as this graphic's own copy: the current material is copied on first use, so
  /// changing the copy leaves other graphics alone. nullptr when there is no material.
  engine::Material* MaterialInstance();

  /// The element's rect transform, or nullptr when its object has a plain transform.
  RectTransform* rectTransform() const;
  /// The nearest canvas among the object and its ancestors, or nullptr.
  Canvas* GetCanvas() const;

  void Fields(FieldArchive& a) override;

 private:
  friend class ui::detail::DrawList;
  bool Owns(const engine::Material* m) const;

  Color color_ = Color::White();
  bool raycastTarget_ = true;
  engine::Material* material_ = nullptr;
  std::vector<std::unique_ptr<engine::Material>> owned_;  // never freed before the graphic
  size_t drawSlot_ = 0;  // its index in the kept draw list when last collected (checked before use)
};

}  // namespace engine
