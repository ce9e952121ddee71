/*
 * Manages which material a graphic draws with, either one set from outside or one it owns, and
 * makes sure a graphic loaded from fields does not share another's instance.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

Graphic::~Graphic() = default;

bool Graphic::Owns(const engine::Material* m) const {
  return std::any_of(owned_.begin(), owned_.end(), [m](const auto& p) { return p.get() == m; });
}

engine::Material* Graphic::SetMaterial(std::unique_ptr<engine::Material> material) {
  if (!material) {
    material_ = nullptr;
    return nullptr;
  }
  // Earlier owned materials stay in the list, so pointers handed out before remain valid after a
  // new one is set.
  owned_.push_back(std::move(material));
  material_ = owned_.back().get();
  return material_;
}

engine::Material* Graphic::MaterialInstance() {
  // With no material this returns null; an owned one is returned as is, so repeated calls copy
  // only once.
  if (!material_ || Owns(material_)) return material_;
  return SetMaterial(std::make_unique<engine::Material>(*material_));
}

RectTransform* Graphic::rectTransform() const { return gameObject().rectTransform(); }

Canvas* Graphic::GetCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void Graphic::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("color", color_);
  a("raycastTarget", raycastTarget_);
  if (a.Reading()) NoteUiChange();
  a("material", material_);
  // A copied graphic arrives holding the original's own material: give it one of its own.
  if (a.Reading() && material_ && material_->IsInstance() && !Owns(material_)) {
    auto copy = std::make_unique<engine::Material>(*material_);
    copy->SetName(material_->Name());
    SetMaterial(std::move(copy));
  }
}

}  // namespace engine
