#include "engine/render/renderer.h"

#include <algorithm>

namespace engine {

Renderer::~Renderer() = default;

bool Renderer::Owns(const engine::Material* m) const {
  return std::any_of(owned_.begin(), owned_.end(), [m](const auto& p) { return p.get() == m; });
}

void Renderer::SetSharedMaterial(engine::Material* material) {
  if (slots_.empty()) slots_.push_back(material);
  else slots_[0] = material;
}

const std::vector<engine::Material*>& Renderer::Materials() {
  for (auto& slot : slots_) {
    if (!slot || Owns(slot)) continue;
    owned_.push_back(std::make_unique<engine::Material>(*slot));
    slot = owned_.back().get();
  }
  return slots_;
}

engine::Material* Renderer::Material() {
  if (slots_.empty()) return nullptr;
  return Materials()[0];
}

void Renderer::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("materials", slots_);
  a("sortingOrder", sortingOrder_);
  if (a.Reading()) {
    // A copied renderer arrives holding the original's own copies: give it copies of its own,
    // so the two never share (and the copy never outlives the original's materials).
    for (auto& slot : slots_) {
      if (!slot || !slot->IsInstance() || Owns(slot)) continue;
      owned_.push_back(std::make_unique<engine::Material>(*slot));
      owned_.back()->SetName(slot->Name());
      slot = owned_.back().get();
    }
  }
}

}  // namespace engine
