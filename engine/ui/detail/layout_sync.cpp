#include "engine/ui/detail/layout_sync.h"

#include <algorithm>
#include <limits>
#include <new>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine::ui::detail {

// One walk's settings and counters.
struct LayoutSync::Pass {
  DrawList* list = nullptr;  // kept in step by this walk, or nullptr
  bool full = false;         // every transform is walked, and the list collected anew
  bool skipUnchanged = false;  // elements the last sync left in place may be passed over
  uint64_t since = 0;        // the UI version of the last sync
  int drawIndex = 0;         // a collection's count of drawing objects, in hierarchy order
  bool listBroken = false;   // the list met what it cannot place: it is left stale
  // Objects switched on or off since the last sync: below them the list takes graphics in again
  // (their old entries were dropped before the walk) instead of placing them.
  std::span<const World::UiToggle> toggles;
  // Objects moved for good to the end of a parent since the last sync, each with the subtree end
  // of that parent its places count up from.
  std::array<std::pair<const Transform*, int>, World::kUiTogglesKept> appends{};
  size_t appendCount = 0;
};

// One transform on the way down. Its frame is computed at its first use, from its parent's
// (which is then computed too): both read only rect data settled before the walk goes below.
struct LayoutSync::Node {
  Node() {}  // the frame is written at its first use, not before
  Node* up = nullptr;  // nullptr: the screen
  const Transform* t = nullptr;
  bool rootCanvas = false;  // a canvas with none above
  bool inCanvas = false;    // a canvas on it or above
  bool drawWalk = false;    // the list is kept and this object's graphics may be drawn
  bool regather = false;    // on or below an object switched on or off since the last sync
  int appendBase = -1;      // on or below an object moved to the end of a parent: its base
  DrawState draw;
  bool ready = false;
  bool rectReady = false;
  bool seenLooked = false;
  Seen* seen = nullptr;  // its layout record, once looked up (rect transforms only)
  uint64_t gen = 0;      // the generation of its frame, once ready
  union {
    Frame frame;
  };
  Rect rect;  // the frame's rectangle, which layout reads without the rest
  void SetFrame(const Frame& f, uint64_t g) {
    new (&frame) Frame(f);
    gen = g;
    ready = true;
    rect = f.rect;
    rectReady = true;
  }
};

const Frame& LayoutSync::RootCanvasFrameOf(const Transform& t, uint64_t* gen) {
  const World& world = t.gameObject().world();
  if (!canvasFramesFor_.SameStructure(world)) {
    canvasFrames_.clear();
    canvasFramesFor_.Take(world);
  }
  for (CanvasFrame& c : canvasFrames_) {
    if (c.t != &t || c.id != t.InstanceId()) continue;
    // Its pivot is the one input kept on the transform (the rest is structure and screen size).
    if (c.stamp != t.UiStamp()) {
      c.frame = RootCanvasFrame(t);
      c.stamp = t.UiStamp();
      c.gen = ++lastGen_;
    }
    *gen = c.gen;
    return c.frame;
  }
  canvasFrames_.push_back({&t, t.InstanceId(), t.UiStamp(), ++lastGen_, RootCanvasFrame(t)});
  *gen = canvasFrames_.back().gen;
  return canvasFrames_.back().frame;
}

const Frame& LayoutSync::FrameOf(Node& n) {
  if (n.ready) return n.frame;
  if (n.rootCanvas) {
    uint64_t gen = 0;
    const Frame& f = RootCanvasFrameOf(*n.t, &gen);
    n.SetFrame(f, gen);
    return n.frame;
  }
  const Frame& parent = FrameOf(*n.up);
  if (!n.seenLooked) {
    n.seenLooked = true;
    if (n.t->IsRect()) {
      auto it = seen_.find(n.t);
      if (it != seen_.end()) n.seen = &it->second;
    }
  }
  Seen* kept = n.seen;
  // Kept from an earlier walk: still its frame while the element did not change since and the
  // parent frame is the one it was computed from.
  if (kept && kept->frameAt != 0 && n.t->UiStamp() <= kept->frameAt && kept->parentGen == n.up->gen) {
    n.SetFrame(kept->frame, kept->frameGen);
    return n.frame;
  }
  n.SetFrame(ChildFrame(*n.t, parent), ++lastGen_);
  if (kept) {
    kept->frame = n.frame;
    kept->frameAt = n.t->gameObject().world().UiVersion();
    kept->frameGen = n.gen;
    kept->parentGen = n.up->gen;
  }
  return n.frame;
}

const Rect& LayoutSync::RectOf(Node& n) {
  if (n.rectReady) return n.rect;
  if (n.rootCanvas) return FrameOf(n).rect;
  n.rect = ChildRect(*n.t, RectOf(*n.up));
  n.rectReady = true;
  return n.rect;
}

void LayoutSync::SyncIfChanged(World& world, DrawList* list) {
  const bool sameWorld = synced_.SameWorldAndScreen(world);
  if (sameWorld && synced_.version == world.UiVersion()) return;
  if (synced_.SameStructure(world)) return Run(world, list, false, sameWorld);
  // Objects switched on and off (a pooled icon taken and put back) change what is drawn, not
  // the hierarchy: they need no walk of everything.
  if (sameWorld)
    if (const auto toggles = world.UiTogglesSince(synced_.structure)) return Run(world, list, false, true, *toggles);
  Run(world, list, true, sameWorld);
}

bool LayoutSync::PlanSwitches(Pass& p) {
  // Everything is walked again for a switched object in a root the walks of moves do not visit,
  // and for a move not undone: its first move since the last sync says where it was then. That
  // holds while no other moved object left or joined the same parent (which would shift it).
  const std::span<const World::UiToggle> toggles = p.toggles;
  for (size_t i = 0; i < toggles.size(); ++i) {
    const World::UiToggle& m = toggles[i];
    Transform* t = m.transform.Get();
    const Transform* root = t ? t->Root() : nullptr;
    if (!root || std::none_of(uiRoots_.begin(), uiRoots_.end(), [&](const Ref<Transform>& r) { return r.Get() == root; }))
      return false;
    if (!m.moved) continue;
    const bool shared = std::any_of(toggles.begin(), toggles.end(), [&](const World::UiToggle& e) {
      const Transform* other = e.transform.Get();
      return e.moved && other != t && (e.from.Get() == m.from.Get() || (other && other->Parent() == m.from.Get()));
    });
    if (shared) return false;
    const bool firstMove = std::none_of(toggles.begin(), toggles.begin() + static_cast<std::ptrdiff_t>(i),
                                        [&](const World::UiToggle& e) { return e.moved && e.transform.Get() == t; });
    if (!firstMove) continue;
    const Transform* parent = t->Parent();
    if (parent == m.from.Get() && static_cast<size_t>(t->GetSiblingIndex()) == m.index && parent->Children().size() == m.count)
      continue;  // undone: the same place as before
    // Moved for good to the end of a parent laid out in the last full walk: its drawing objects
    // go right after that parent's subtree, unless that place is already another parent's.
    const auto kept = parent ? seen_.find(parent) : seen_.end();
    if (!parent || parent->Children().back() != t || kept == seen_.end() || kept->second.endWalk != fullWalks_) return false;
    const int end = kept->second.subtreeEnd;
    const std::span<const AppendBase> used(appendBases_.data(), appendBaseCount_);
    const auto base = std::find_if(used.begin(), used.end(), [&](const AppendBase& b) { return b.end == end; });
    if (base != used.end() && base->parent != parent) return false;
    if (base == used.end()) {
      if (appendBaseCount_ == kAppendBases) return false;
      appendBases_[appendBaseCount_++] = {end, parent};
    }
    p.appends[p.appendCount++] = {t, end};
  }
  return true;
}

void LayoutSync::Run(World& world, DrawList* list, bool full, bool sameWorld, std::span<const World::UiToggle> toggles) {
  Pass p;
  p.full = full;
  p.skipUnchanged = sameWorld;
  p.since = synced_.version;
  p.toggles = toggles;
  if (!PlanSwitches(p)) return Run(world, list, true, sameWorld);
  // Moves alone keep the set and the order of what is drawn: a list current at the last sync
  // only needs the moved graphics placed again. Switches take the switched graphics out, and
  // the walk puts those now shown back, in the order of the full walk that collected the list.
  const bool refresh = list && list->CurrentAt(world, synced_.version, synced_.structure) &&
                       (toggles.empty() || (list->OrderedBy() == this && list->OrderedAt() == fullWalks_));
  // A list this walk cannot bring up to date after switches is collected again here, so that it
  // is kept in step from then on (rather than collected on its own at every change).
  if (list && !toggles.empty() && !refresh) return Run(world, list, true, sameWorld);
  if (list && (full || refresh)) {
    p.list = list;
    if (full) list->BeginCollect();
    else list->BeginRefresh();
    for (const World::UiToggle& toggle : toggles)
      World::ForEachObjectBelow(toggle.transform.Get()->gameObject(), false, [&](const GameObject& go) {
        for (auto& c : go.Components())
          if (c->GetUiRole() == Component::UiRole::Graphic) list->Drop(static_cast<const Graphic&>(*c));
        return true;
      });
  } else if (list) {
    list->Invalidate();
  }
  laidOut_ = 0;
  if (!screenFor_.SameWorldAndScreen(world)) {
    screenFor_.Take(world);
    screenGen_ = ++lastGen_;
  }
  Node screen;
  screen.SetFrame(ScreenFrame(), screenGen_);
  screen.drawWalk = p.list != nullptr;
  // Survivors first, then scenes in load order: the order the draw list counts its indices in.
  // One pass from the roots down carries each parent's frame, so that the walk costs one frame
  // computation per object rather than one per ancestor.
  if (full) {
    ++fullWalks_;
    appended_ = 0;
    appendBaseCount_ = 0;
    // Every root; those with no UI anywhere below are left out of the walks of moves: nothing
    // there is laid out or drawn, and giving them UI is a change of structure. A root that had
    // none at the last full walk, and no change of UI structure below it since, still has none
    // (the 3D scenery, most of a level's objects): this walk passes over it too.
    const bool rootsKnown = fullWalk_.world == &world && fullWalk_.version <= world.UiVersion();
    const uint64_t lastFullWalk = fullWalk_.version;
    fullWalk_.Take(world);  // as the walk begins: the walk itself changes no UI structure
    lastUiRoots_.assign(uiRoots_.begin(), uiRoots_.end());  // room made when uiRoots_ grew
    uiRoots_.clear();
    auto hadUi = [&](const Transform& t) {
      for (const Ref<Transform>& r : lastUiRoots_)
        if (r.Get() == &t) return true;
      return false;
    };
    auto walkScene = [&](SceneData& scene) {
      for (size_t i = 0; i < scene.roots.size(); ++i) {
        Transform& t = scene.roots[i]->transform();
        if (rootsKnown && t.UiStructureStamp() <= lastFullWalk && !hadUi(t)) continue;
        if (Walk(p, t, screen, true)) uiRoots_.emplace_back(&t);
      }
    };
    walkScene(world.SurvivorScene());
    world.ForEachLoadedScene(walkScene);
    // The copy at the next full walk takes no allocation: a steady frame makes none.
    if (lastUiRoots_.capacity() < uiRoots_.capacity()) lastUiRoots_.reserve(uiRoots_.capacity());
  } else {
    for (const Ref<Transform>& root : uiRoots_) {
      Transform* t = root.Get();
      if (!t || t->UiSubtreeStamp() <= p.since) continue;
      const SceneData* scene = t->gameObject().Scene();
      if (t->Parent() || !scene || scene->unloading) continue;  // no longer a root of a loaded scene
      Walk(p, *t, screen, false);
    }
  }
  if (p.list) {
    if (p.listBroken) p.list->Invalidate();
    else p.list->EndWalk(world, full, this, fullWalks_);
  }
  synced_.Take(world);  // what the sync itself wrote counts as synced
}

bool LayoutSync::Walk(Pass& p, Transform& t, Node& up, bool whole) {
  if (!whole && t.UiStamp() > p.since) whole = true;
  GameObject& go = t.gameObject();
  RectTransform* rt = go.rectTransform();
  // One look at the components: the canvas layout goes by (the first not destroyed), the one
  // drawing goes by (the first alive; they part only while a canvas is being destroyed), and
  // whether anything here is UI at all.
  const Canvas* canvas = nullptr;
  const Canvas* live = nullptr;
  bool ui = rt != nullptr, graphics = false;
  for (auto& c : go.Components()) {
    const Component::UiRole role = c->GetUiRole();
    if (role == Component::UiRole::None) continue;
    ui = true;
    if (role == Component::UiRole::Canvas) {
      if (!canvas && !c->Destroyed()) canvas = static_cast<const Canvas*>(c.get());
      if (!live && c->IsAlive()) live = static_cast<const Canvas*>(c.get());
    } else {
      graphics = true;
    }
  }
  Node n;
  n.up = &up;
  n.t = &t;
  n.rootCanvas = canvas && !up.inCanvas;
  n.inCanvas = up.inCanvas || canvas;
  n.regather = up.regather;
  for (size_t i = 0; i < p.toggles.size() && !n.regather; ++i) n.regather = p.toggles[i].transform.Get() == &t;
  n.appendBase = up.appendBase;
  for (size_t i = 0; i < p.appendCount; ++i)
    if (p.appends[i].first == &t) n.appendBase = p.appends[i].second;
  if (whole && rt) Sync(p, *rt, n);
  // Only the order of the indices counts: objects that draw nothing need none. Switched-off
  // branches count too, so that what is switched on later has its place among the rest.
  if (p.full && graphics) {
    ++p.drawIndex;
    if (n.seen) {
      n.seen->drawOrder = p.drawIndex * kOrderRoom;
      n.seen->orderWalk = fullWalks_;
    }
  }
  // Moved to the end of a parent: the next free places after that parent's subtree, in walk
  // order; nothing can be appended below it until the next full walk.
  if (n.appendBase >= 0) {
    if (n.seen) n.seen->endWalk = 0;
    if (graphics && (!n.seen || ++appended_ >= kOrderRoom)) {
      p.listBroken = true;  // no place to give: the list is collected anew
    } else if (graphics) {
      n.seen->drawOrder = n.appendBase + appended_;
      n.seen->orderWalk = fullWalks_;
    }
  }

  // Drawing skips inactive branches whole (the layout does not: they may be shown later).
  if (up.drawWalk && !p.listBroken) {
    if (!p.full) p.list->CountWalked();
    if (go.ActiveSelf()) {
      // A canvas in its destruction is gone for drawing but not yet for layout: the two walks
      // part, and the list is left for its own walk.
      if (live != canvas) p.listBroken = true;
      n.drawWalk = !p.listBroken;
      n.draw = live ? EnterCanvas(up.draw, live) : up.draw;
      if (whole && graphics && n.drawWalk && n.draw.inCanvas && n.draw.shown) {
        for (auto& c : go.Components()) {
          if (!Drawn(*c)) continue;
          auto& g = static_cast<Graphic&>(*c);
          if (p.full) p.list->Collect(g, n.draw.sortingOrder, p.drawIndex * kOrderRoom, FrameOf(n));
          else if (!n.regather) { if (!p.list->Place(g, FrameOf(n))) p.listBroken = true; }
          else if (n.seen && n.seen->orderWalk == fullWalks_) p.list->Insert(g, n.draw.sortingOrder, n.seen->drawOrder, FrameOf(n));
          else p.listBroken = true;  // no place in the order known: collected anew
        }
      }
    }
  }
  // Below a transform that did not move, only the children stamped since the last sync are
  // walked: their list on the transform, when it reaches back that far, spares a look at every
  // child. They are walked in the order they were stamped; nothing walked reads a sibling (a
  // child's layout and frame come from its parent's, each graphic has its own slot in the list).
  const auto stamped = whole ? std::nullopt : t.StampedChildrenAfter(p.since);
  const std::span<Transform* const> kids = stamped ? *stamped : std::span<Transform* const>(t.Children());
  for (size_t i = 0; i < kids.size(); ++i)
    if (whole || kids[i]->UiSubtreeStamp() > p.since) ui = Walk(p, *kids[i], n, whole) || ui;
  if (p.full && n.seen) {
    n.seen->subtreeEnd = p.drawIndex * kOrderRoom;
    n.seen->endWalk = fullWalks_;
  }
  return ui;
}

void LayoutSync::Sync(Pass& p, RectTransform& rt, Node& own) {
  if (own.rootCanvas) {
    ++laidOut_;
    // A root canvas covers the screen: its placement is the layout's, whatever was set.
    if (rt.Parent()) return;  // placed under a plain object: left as authored
    float s = CanvasOn(rt.gameObject())->ScaleFactor();
    Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    Vec3 pos(Scale(rt.Pivot(), screen));
    pos.z = rt.LocalPosition().z;
    if (!(rt.LocalPosition() == pos)) rt.SetLocalPosition(pos);
    if (!(rt.LocalScale() == Vec3{s, s, s})) rt.SetLocalScale({s, s, s});
    if (!(rt.LocalRotation() == Quat::Identity())) rt.SetLocalRotation(Quat::Identity());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Seen& seen = seen_[&rt];
    seen.local = rt.LocalPosition();
    seen.anchored = rt.AnchoredPosition();
    seen.parentRect = {nan, nan, nan, nan};
    own.seen = &seen;
    own.seenLooked = true;
    return;
  }
  const Rect& parentRect = RectOf(*own.up);
  auto it = seen_.find(&rt);
  own.seenLooked = true;
  own.seen = it != seen_.end() ? &it->second : nullptr;
  // Unchanged since the last sync and laid out in the same rectangle: the sync would put it
  // exactly where it is.
  if (p.skipUnchanged && it != seen_.end() && rt.UiStamp() <= p.since && it->second.parentRect == parentRect) return;
  ++laidOut_;
  Vec2 reference = ReferenceInParent(rt, parentRect);
  Vec3 local = rt.LocalPosition();
  Vec2 anchored = rt.AnchoredPosition();

  bool movedByTransform;
  if (it != seen_.end()) {
    movedByTransform = anchored == it->second.anchored && !(local == it->second.local);
  } else {
    Vec2 laidOut = reference + anchored;
    movedByTransform = !(Vec2(local) == laidOut) && !(Vec2(local) == Vec2{});
  }
  if (movedByTransform) {
    anchored = Vec2(local) - reference;
    rt.SetAnchoredPosition(anchored);
  }
  Vec2 laidOut = reference + anchored;
  if (!(Vec2(local) == laidOut)) rt.SetLocalPosition({laidOut.x, laidOut.y, local.z});
  if (!own.seen) own.seen = &seen_[&rt];
  own.seen->local = rt.LocalPosition();
  own.seen->anchored = rt.AnchoredPosition();
  own.seen->parentRect = parentRect;
}

}  // namespace engine::ui::detail
