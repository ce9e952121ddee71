#pragma once
// Internal: the drawn UI graphics back to front with their screen placements, kept between
// frames: the layout sync places moved graphics again and collects the list anew after a change
// of structure or screen size. No compatibility promise.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/detail/layout_frame.h"

namespace engine {
class Canvas;
class Component;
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

/// What drawing takes from the canvases above an object.
struct DrawState {
  bool inCanvas = false;  ///< a canvas sits above (or on the object)
  bool shown = true;      ///< every canvas above is enabled
  int sortingOrder = 0;   ///< effective order of the nearest canvas
};
/// The state an object's graphics and children draw in, given its parent's and its own live
/// canvas (nullptr: none). A root canvas (none above) or an overriding one sets the order.
DrawState EnterCanvas(const DrawState& parent, const Canvas* canvas);
/// The object's first live canvas (what drawing and hit tests go by), or nullptr.
Canvas* LiveCanvasOn(const GameObject& go);
/// True for a live, enabled graphic: drawn when its object is active under shown canvases.
bool Drawn(const Component& c);

/// What a walk down the hierarchy carries from a parent to its children.
struct WalkContext {
  Frame frame;      ///< the parent's placement
  DrawState draw;
};

/// Appends every drawn graphic of the world to `out` (cleared first), back to front: active and
/// enabled graphics of enabled canvases by sorting order, then hierarchy order.
void CollectDrawn(World& world, std::vector<DrawnGraphic>& out);

/// The index in `drawn` of the topmost raycast target whose rectangle contains the point, or -1.
int TopHitIndex(const std::vector<DrawnGraphic>& drawn, Vec2 screenPoint);

class DrawList {
 public:
  /// The current list (the graphics are valid until the world's next UI change). A layout sync
  /// given this list keeps it current (see LayoutSync); when it is stale all the same, it is
  /// collected again here with a full walk.
  const std::vector<DrawnGraphic>& Get(World& world);
  /// True when Get would collect the list again.
  bool Stale(const World& world) const;
  /// The world's UI version the list was built at.
  uint64_t BuiltAt() const { return built_.version; }
  /// Graphics whose placement the last update computed (all of them after a collection).
  size_t LastCollected() const { return collected_; }
  /// Transforms the last update walked.
  size_t LastWalked() const { return walked_; }

  /// Names the screen point whose top hit the caller keeps (see HitEpoch).
  void Watch(Vec2 point) { watch_ = point; }
  /// Grows whenever a hit test at the watched point may answer otherwise: the list was collected
  /// anew, or a graphic was placed again with its box over the point before or after.
  uint64_t HitEpoch() const { return hitEpoch_; }

  // ---- Kept in step by a layout walk (LayoutSync) ----
  /// True when the list is current for `world` and the screen size at UI version `version` and
  /// UI structure version `structure`: a walk of what was stamped after it brings it up to date.
  bool CurrentAt(const World& world, uint64_t version, uint64_t structure) const;
  /// Who collected the list in a walk, and which of its walks (see EndWalk); nullptr when it
  /// was collected on its own (Get), in an order no walk's indices continue.
  const void* OrderedBy() const { return orderedBy_; }
  uint64_t OrderedAt() const { return orderedAt_; }
  /// Starts collecting the list anew (Collect each drawn graphic, then EndWalk).
  void BeginCollect();
  void Collect(Graphic& g, int sortingOrder, int hierarchyIndex, const Frame& f);
  /// Starts placing moved graphics again (Place each, then EndWalk).
  void BeginRefresh() { collected_ = walked_ = 0; }
  /// Places a graphic of the list again; false when it is not in the list.
  bool Place(const Graphic& g, const Frame& f);
  void CountWalked() { ++walked_; }
  /// During a refresh: takes out a graphic of an object switched on or off (when it is in the
  /// list), and adds one at `hierarchyIndex`, in the order of the walk that collected the list.
  void Drop(const Graphic& g);
  void Insert(Graphic& g, int sortingOrder, int hierarchyIndex, const Frame& f);
  /// Ends a collection or refresh: the list is current for the world as it is now. A collection
  /// names its walk (`by`, `walk`), so that later refreshes may add to it in the same order.
  void EndWalk(World& world, bool collected, const void* by = nullptr, uint64_t walk = 0);
  /// Makes the list stale, so that Get collects it anew.
  void Invalidate();

 private:
  // Takes out the entries Drop left empty.
  void CloseGaps();
  std::vector<DrawnGraphic> drawn_;
  UiMark built_;
  size_t collected_ = 0, walked_ = 0;
  bool reordered_ = false;  // graphics were dropped or inserted since the last EndWalk
  const void* orderedBy_ = nullptr;
  uint64_t orderedAt_ = 0;
  Vec2 watch_{};
  uint64_t hitEpoch_ = 0;
};

}  // namespace engine::ui::detail
