#pragma once
// Blend-shape weights of a mesh, by index: the data a skinned mesh's morph targets are driven
// by. The weights are kept and read back exactly; the GL renderer does not deform meshes by
// them (the built-in primitives have no morph targets).

#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"

namespace engine {

/// Authored as {"type": "BlendShapes", "weights": [0, 25]} beside a MeshRenderer: one weight per
/// blend shape, usually 0 (none of the shape) to 100 (all of it); values are not clamped.
class BlendShapes : public Component {
 public:
  /// How many blend shapes there are (the length of the authored weight list).
  int BlendShapeCount() const { return static_cast<int>(weights_.size()); }
  /// True when `index` names a blend shape.
  bool HasBlendShape(int index) const { return index >= 0 && index < BlendShapeCount(); }
  /// Weight of blend shape `index`; 0 for an index that names none.
  float GetBlendShapeWeight(int index) const { return HasBlendShape(index) ? weights_[static_cast<size_t>(index)] : 0.f; }
  /// Sets the weight of blend shape `index`; an index that names none is logged as an error and
  /// changes nothing.
  void SetBlendShapeWeight(int index, float weight);
  /// Replaces every weight; the shape count becomes the list's length.
  void SetBlendShapeWeights(std::vector<float> weights) { weights_ = std::move(weights); }

  void Fields(FieldArchive& a) override;

 private:
  std::vector<float> weights_;
};

}  // namespace engine
