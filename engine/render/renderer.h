#pragma once
// Base of everything drawn in the 3D world: an ordered list of material slots, a sorting order
// and the component's enabled switch (a disabled renderer draws nothing).

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
 public:
  ~Renderer() override;

  /// The material slots as assigned (assets shared with other renderers); null slots draw nothing.
  const std::vector<engine::Material*>& SharedMaterials() const { return slots_; }
  /// Replaces every slot (not owned; copies made earlier stay valid until the renderer goes).
  void SetSharedMaterials(std::vector<engine::Material*> materials) { slots_ = std::move(materials); }
  /// Slot 0, or nullptr when the renderer has no slots.
  engine::Material* SharedMaterial() const { return slots_.empty() ? nullptr : slots_[0]; }
  /// Replaces slot 0 (adding it when there are no slots). A copy made by Materials() stays
  /// valid until the renderer is destroyed.
  void SetSharedMaterial(engine::Material* material);

  /// The slots as this renderer's own copies: on first access each shared material is copied
  /// (Material's copy constructor) and the copy takes its slot, so changing it leaves other
  /// renderers alone. The renderer owns the copies; null slots stay null.
  const std::vector<engine::Material*>& Materials();
  /// Slot 0 as this renderer's own copy (see Materials()); nullptr when there are no slots.
  engine::Material* Material();

  /// Draw order among renderers of the same queue; higher draws later (on top).
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  void Fields(FieldArchive& a) override;

 private:
  bool Owns(const engine::Material* m) const;

  std::vector<engine::Material*> slots_;
  // Copies made for this renderer. Never freed before the renderer, so a pointer handed out by
  // Material() stays valid even after its slot is reassigned.
  std::vector<std::unique_ptr<engine::Material>> owned_;
  int sortingOrder_ = 0;
};

}  // namespace engine
