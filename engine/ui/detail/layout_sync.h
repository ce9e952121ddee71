#pragma once
// Internal: keeps UI elements' Transform positions and anchored positions in step. No
// compatibility promise.
//
// The layout reads anchored positions; game code may instead move a UI element through its
// Transform (a pooled icon placed at a screen point, a local-move tween). Once per sync, for
// each rect transform: if its anchored position changed since the last sync it wins; otherwise,
// if its local position changed, the anchored position is recomputed from it; then the local
// position is set from the anchored position. An element never seen before counts as moved by
// its Transform when its local position is off both the layout's and the origin.

#include <cstdint>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/detail/layout_frame.h"

namespace engine {
class World;
}  // namespace engine

namespace engine::ui::detail {

class LayoutSync {
 public:
  /// Syncs every rect transform of the loaded scenes (inactive ones too), parents first.
  void SyncAll(World& world);
  /// Brings the world in step with what changed since the last sync of this world: nothing
  /// when no UI changed (World::UiVersion), only the subtrees whose transforms moved when the
  /// UI structure and the screen size stayed (World::UiStructureVersion, Transform::UiStamp),
  /// otherwise everything (SyncAll).
  void SyncIfChanged(World& world);
  /// Forgets an element that is being destroyed.
  void Forget(const Object& obj) { seen_.erase(&obj); }
  size_t Tracked() const { return seen_.size(); }
  /// Rect transforms the last sync that did any work laid out.
  size_t LastLaidOut() const { return laidOut_; }

 private:
  struct Seen {
    Vec3 local;
    Vec2 anchored;
  };
  // Visits `t` and its descendants; `parent` is the frame `t` is laid out in, `inCanvas` tells
  // whether a canvas sits above `t`.
  void Visit(Transform& t, const Frame& parent, bool inCanvas);
  // Goes down to the transforms stamped after the last sync, carrying the frames on the way,
  // and visits each of them with its subtree.
  void Descend(Transform& t, const Frame& parent, bool inCanvas);
  void Finish(World& world);
  void Sync(RectTransform& rt, const Frame& parent);
  std::unordered_map<const Object*, Seen> seen_;
  const World* syncedWorld_ = nullptr;
  uint64_t syncedVersion_ = 0;
  uint64_t syncedStructure_ = 0;
  size_t laidOut_ = 0;
  int syncedWidth_ = -1, syncedHeight_ = -1;
};

}  // namespace engine::ui::detail
