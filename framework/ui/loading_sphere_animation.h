#pragma once
// A row of dots that acts by itself from its first frame: the first dot slides to the far end
// while the others hop back one place each, then everything returns, without end. A dot's colour
// goes from startColor at the row's start to endColor at its far end.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Qarv::Vantle::UI {

/// On the parent of the dots: {"type": "LoadingSphereAnimation", "speed": 5, "startColor": ..., "endColor": ...}.
class LoadingSphereAnimation : public engine::Component {
 public:
  /// Height of a hop in UI units (the way back dips by as much).
  static constexpr float kHopHeight = 100;

  /// Per dot, in child order: its rect, its image, its anchored position at creation.
  std::vector<engine::Ref<engine::RectTransform>> rectTransforms;
  std::vector<engine::Ref<engine::Image>> rectTransformImages;
  std::vector<engine::Vec3> rectTransformStartPos;
  /// Hops per second; a pass of n dots slides dot 0 for n / speed seconds.
  float speed = 5;
  engine::Color startColor = engine::Color::White();
  engine::Color endColor = engine::Color::White();
  /// x of the last start position minus x of the first.
  float maxDistance = 0;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine Loop();
  engine::Vec2 StartPos(size_t i) const { return {rectTransformStartPos[i].x, rectTransformStartPos[i].y}; }
};

}  // namespace Qarv::Vantle::UI
