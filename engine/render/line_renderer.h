#pragma once
// A polyline drawn as a flat strip of constant width (debug paths, launch-arc previews).

#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  /// Number of points.
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  /// Grows with points at the origin or drops points from the end; a negative count means 0.
  void SetPositionCount(int count) { positions_.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
  /// The point at `index`; the origin (with an error logged) when out of range.
  Vec3 GetPosition(int index) const;
  /// Sets one point; an index out of range logs an error and changes nothing.
  void SetPosition(int index, Vec3 position);
  /// Replaces every point (the count becomes the list's size).
  void SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
  const std::vector<Vec3>& Positions() const { return positions_; }

  /// Strip width in world units.
  float Width() const { return width_; }
  void SetWidth(float width) { width_ = width < 0 ? 0 : width; }
  /// Colour of the whole strip.
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// True: points are world positions; false: local to the object's transform.
  bool UseWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
  /// Closes the line from the last point back to the first.
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  void Fields(FieldArchive& a) override;

 private:
  std::vector<Vec3> positions_;
  float width_ = 0.1f;
  Color color_ = Color::White();
  bool useWorldSpace_ = true;
  bool loop_ = false;
};

}  // namespace engine
