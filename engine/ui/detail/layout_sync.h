#pragma once
// Internal: keeps UI elements' Transform positions and anchored positions in step, and the kept
// draw list's placements with them, in one walk. No compatibility promise.
//
// The layout reads anchored positions; game code may instead move a UI element through its
// Transform (a pooled icon placed at a screen point, a local-move tween). Once per sync, for
// each rect transform: if its anchored position changed since the last sync it wins; otherwise,
// if its local position changed, the anchored position is recomputed from it; then the local
// position is set from the anchored position. An element never seen before counts as moved by
// its Transform when its local position is off both the layout's and the origin.
//
// An element is laid out again only when its own data changed since the last sync
// (Transform::UiStamp) or the rectangle of the parent it is laid out in did: with neither, the
// sync would leave it as it is. Frames (placements) are computed only where something below
// reads them, so plain 3D branches with no UI cost a visit and nothing else; an element's frame
// is kept and reused while neither it nor the parent frame it came from changed.

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/detail/layout_frame.h"

namespace engine::ui::detail {

class DrawList;

class LayoutSync {
 public:
  /// Brings the world in step with what changed since the last sync of this world: nothing
  /// when no UI changed (World::UiVersion), only the subtrees whose transforms moved when the
  /// UI structure and the screen size stayed (World::UiStructureVersion, Transform::UiStamp),
  /// otherwise every rect transform of the loaded scenes (inactive ones too). With `list`, the
  /// draw list is kept in step in the same walk: placed again where things moved when it was
  /// current at the last sync, collected anew after a change of structure; otherwise it is left
  /// stale for its own rebuild.
  void SyncIfChanged(World& world, DrawList* list = nullptr);
  /// Forgets an element that is being destroyed.
  void Forget(const Object& obj) { seen_.erase(&obj); }
  size_t Tracked() const { return seen_.size(); }
  /// Rect transforms the last sync that did any work laid out.
  size_t LastLaidOut() const { return laidOut_; }

 private:
  struct Seen {
    Vec3 local;
    Vec2 anchored;
    Rect parentRect;  // what it was laid out in (NaN for a root canvas: always laid out again)
    // Its frame as last computed, at UI version `frameAt` (0: never), from the parent frame of
    // generation `parentGen`; `frameGen` names this frame for its children in turn.
    Frame frame;
    uint64_t frameAt = 0, frameGen = 0, parentGen = 0;
    // Its graphics' place in the draw order of full walk `orderWalk` (switched off or not),
    // and, from full walk `endWalk`, the place of the last drawing object in its subtree. Full
    // walks space the places kOrderRoom apart: objects later moved to the end of a parent take
    // the places in between.
    int drawOrder = 0;
    uint64_t orderWalk = 0;
    int subtreeEnd = 0;
    uint64_t endWalk = 0;
  };
  static constexpr int kOrderRoom = 4096;
  struct Pass;
  struct Node;
  // `toggles`: the objects switched on or off since the last sync, when they are all its
  // changes of structure (a walk of moves then applies them to the draw list).
  void Run(World& world, DrawList* list, bool full, bool sameWorld, std::span<const World::UiToggle> toggles = {});
  // Checks that the pass's switches can be applied without walking everything, and gives the
  // objects moved to the end of a parent their base; false: walk everything.
  bool PlanSwitches(Pass& p);
  // Visits `t` below `up`; `whole`: `t` and all below it are walked (a full pass, or below a
  // transform stamped since the last sync), otherwise only the stamped subtrees under it.
  // True when `t` or anything walked below it is UI (a rect transform, a canvas, a graphic).
  bool Walk(Pass& p, Transform& t, Node& up, bool whole);
  void Sync(Pass& p, RectTransform& rt, Node& own);
  const Frame& FrameOf(Node& n);
  const Rect& RectOf(Node& n);
  const Frame& RootCanvasFrameOf(const Transform& t, uint64_t* gen);

  std::unordered_map<const Object*, Seen> seen_;
  // Root canvas frames (the scale factor takes a walk and a component search), valid for one
  // UI structure and screen size, each for its canvas transform's own last change.
  struct CanvasFrame {
    const Transform* t;
    uint64_t id, stamp, gen;
    Frame frame;
  };
  std::vector<CanvasFrame> canvasFrames_;
  UiMark canvasFramesFor_;
  // Frame generations: every frame computed gets a new one, so that a kept frame is reused only
  // below the very parent frame it was computed from. The screen's changes with its size.
  uint64_t lastGen_ = 0;
  uint64_t screenGen_ = 0;
  UiMark screenFor_;

  // The scene roots with UI below them, as of the last full walk (and the walk before it), and
  // the world and UiVersion that walk began at.
  std::vector<Ref<Transform>> uiRoots_, lastUiRoots_;
  UiMark fullWalk_;
  uint64_t fullWalks_ = 0;  // full walks made: the draw orders they give are those of the last
  // Since the last full walk: places given to objects moved to the end of a parent (counted up
  // from the parent's subtree end), and the subtree ends used, each for one parent only.
  int appended_ = 0;
  struct AppendBase {
    int end;
    const Transform* parent;
  };
  static constexpr size_t kAppendBases = 16;
  std::array<AppendBase, kAppendBases> appendBases_{};
  size_t appendBaseCount_ = 0;
  UiMark synced_;
  size_t laidOut_ = 0;
};

}  // namespace engine::ui::detail
