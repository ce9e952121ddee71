#pragma once
// Internal: the drawn UI graphics back to front with their screen placements, kept between
// frames and rebuilt only when the world reports a UI change (World::UiVersion) or the screen
// size changes. No compatibility promise.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/detail/layout_frame.h"

namespace engine {
class GameObject;
class Graphic;
class World;
}  // namespace engine

namespace engine::ui::detail {

/// One drawn graphic: its canvas's effective order, its place in the hierarchy walk and its frame.
struct DrawnGraphic {
  Graphic* graphic;
  int sortingOrder;
  int hierarchyIndex;
  Frame frame;
};

/// Appends every drawn graphic of the world to `out` (cleared first), back to front: active and
/// enabled graphics of enabled canvases by sorting order, then hierarchy order.
void CollectDrawn(World& world, std::vector<DrawnGraphic>& out);

/// The index in `drawn` of the topmost raycast target whose rectangle contains the point, or -1.
int TopHitIndex(const std::vector<DrawnGraphic>& drawn, Vec2 screenPoint);

class DrawList {
 public:
  /// The current list (the graphics are valid until the world's next UI change).
  const std::vector<DrawnGraphic>& Get(World& world);
  /// True when Get would rebuild.
  bool Stale(const World& world) const;
  /// The world's UI version the list was built at.
  uint64_t BuiltAt() const { return version_; }

 private:
  std::vector<DrawnGraphic> drawn_;
  const World* world_ = nullptr;
  uint64_t version_ = 0;
  int width_ = -1, height_ = -1;
};

}  // namespace engine::ui::detail
