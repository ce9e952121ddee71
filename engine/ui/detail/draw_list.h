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

/// Screen-space box around a frame's rectangle (slightly padded): a point outside it cannot hit
/// the rectangle, so a hit test rejects most graphics without solving for the local point.
struct ScreenBox {
  Vec2 min, max;
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};
ScreenBox BoxOf(const Frame& frame);

/// One drawn graphic: its canvas's effective order, its place in the hierarchy walk, its frame
/// and the frame's screen box (kept together: set them with Place).
struct DrawnGraphic {
  Graphic* graphic;
  int sortingOrder;
  int hierarchyIndex;
  Frame frame;
  ScreenBox box;
  void Place(const Frame& f) {
    frame = f;
    box = BoxOf(f);
  }
};

/// What a walk down the hierarchy carries from a parent to its children.
struct WalkContext {
  Frame frame;             ///< the parent's placement
  bool inCanvas = false;   ///< a canvas sits above
  bool shown = true;       ///< every canvas above is enabled
  int sortingOrder = 0;    ///< effective order of the nearest canvas above
};

/// Appends every drawn graphic of the world to `out` (cleared first), back to front: active and
/// enabled graphics of enabled canvases by sorting order, then hierarchy order.
void CollectDrawn(World& world, std::vector<DrawnGraphic>& out);

/// The index in `drawn` of the topmost raycast target whose rectangle contains the point, or -1.
int TopHitIndex(const std::vector<DrawnGraphic>& drawn, Vec2 screenPoint);

class DrawList {
 public:
  /// The current list (the graphics are valid until the world's next UI change). After a change
  /// of UI structure or of the screen size the whole list is collected again; after moves only
  /// (World::UiStructureVersion unchanged) only the placements of the graphics in the stamped
  /// subtrees are computed again, in place.
  const std::vector<DrawnGraphic>& Get(World& world);
  /// True when Get would rebuild or refresh.
  bool Stale(const World& world) const;
  /// The world's UI version the list was built at.
  uint64_t BuiltAt() const { return version_; }
  /// Graphics whose placement the last rebuild or refresh computed (all of them after a rebuild).
  size_t LastCollected() const { return collected_; }
  /// Transforms the last rebuild or refresh walked.
  size_t LastWalked() const { return walked_; }

 private:
  void Rebuild(World& world);
  // False when a graphic in a stamped subtree is not in the list (the caller rebuilds).
  bool Refresh(World& world);
  bool RefreshBelow(const Transform& t, const WalkContext& parent);
  bool RefreshSubtree(const Transform& t, const WalkContext& parent);

  std::vector<DrawnGraphic> drawn_;
  const World* world_ = nullptr;
  uint64_t version_ = 0, structure_ = 0;
  int width_ = -1, height_ = -1;
  size_t collected_ = 0, walked_ = 0;
};

}  // namespace engine::ui::detail
