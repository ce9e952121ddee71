#include "engine/ui/detail/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui::detail {

Canvas* LiveCanvasOn(const GameObject& go) {
  for (auto& c : go.Components())
    if (c->GetUiRole() == Component::UiRole::Canvas && c->IsAlive()) return static_cast<Canvas*>(c.get());
  return nullptr;
}

bool Drawn(const Component& c) { return c.GetUiRole() == Component::UiRole::Graphic && c.IsAlive() && c.Enabled(); }

DrawState EnterCanvas(const DrawState& parent, const Canvas* canvas) {
  DrawState s = parent;
  if (canvas) {
    s.shown = (parent.inCanvas ? parent.shown : true) && canvas->Enabled();
    s.inCanvas = true;
    if (!parent.inCanvas || canvas->OverrideSorting()) s.sortingOrder = canvas->SortingOrder();
  }
  return s;
}

namespace {

// Hierarchy indices are unique, so this order is total and a plain sort keeps it stable
// (without the buffer a stable sort allocates).
void SortDrawn(std::vector<DrawnGraphic>& out) {
  std::sort(out.begin(), out.end(), [](const DrawnGraphic& a, const DrawnGraphic& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.hierarchyIndex < b.hierarchyIndex;
  });
}

// One pass from the roots down: each object's frame is built from its parent's once, and
// inactive branches are skipped whole.
void Walk(const Transform& t, const WalkContext& parent, int& index, std::vector<DrawnGraphic>& out) {
  ++index;
  const GameObject& go = t.gameObject();
  if (!go.ActiveSelf()) return;
  const Canvas* canvas = LiveCanvasOn(go);
  WalkContext ctx;
  ctx.frame = canvas && !parent.draw.inCanvas ? RootCanvasFrame(t) : ChildFrame(t, parent.frame);
  ctx.draw = EnterCanvas(parent.draw, canvas);
  if (ctx.draw.inCanvas && ctx.draw.shown) {
    for (auto& c : go.Components())
      if (Drawn(*c)) out.push_back({static_cast<Graphic*>(c.get()), ctx.draw.sortingOrder, index, ctx.frame, BoxOf(ctx.frame)});
  }
  const auto& kids = t.Children();
  for (size_t i = 0; i < kids.size(); ++i) Walk(*kids[i], ctx, index, out);
}

void WalkScene(const SceneData& scene, const WalkContext& top, int& index, std::vector<DrawnGraphic>& out) {
  for (size_t i = 0; i < scene.roots.size(); ++i) Walk(scene.roots[i]->transform(), top, index, out);
}

}  // namespace

void CollectDrawn(World& world, std::vector<DrawnGraphic>& out) {
  out.clear();
  WalkContext top;
  top.frame = ScreenFrame();
  int index = 0;
  // Survivors first, then scenes in load order: the same order as World::ForEachObject.
  WalkScene(world.SurvivorScene(), top, index, out);
  world.ForEachLoadedScene([&](SceneData& scene) { WalkScene(scene, top, index, out); });
  SortDrawn(out);
}

ScreenBox BoxOf(const Frame& frame) {
  // The local plane maps to the screen affinely (ScreenToLocal solves the same map backwards):
  // the rectangle's corners bound where it lands.
  const auto& m = frame.toScreen.m;
  const Rect& r = frame.rect;
  ScreenBox box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}}) {
    const Vec2 p{m[0][0] * c.x + m[1][0] * c.y + m[3][0], m[0][1] * c.x + m[1][1] * c.y + m[3][1]};
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
  }
  // Padded so that rounding in the backward solve never finds a point the box left out; a box
  // that is not finite (a broken placement) rejects nothing.
  const float pad = 1e-3f * (1.0f + std::max(box.max.x - box.min.x, box.max.y - box.min.y));
  if (!std::isfinite(pad)) return {{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()},
                                   {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
  box.min = {box.min.x - pad, box.min.y - pad};
  box.max = {box.max.x + pad, box.max.y + pad};
  return box;
}

int TopHitIndex(const std::vector<DrawnGraphic>& drawn, Vec2 screenPoint) {
  for (int i = static_cast<int>(drawn.size()) - 1; i >= 0; --i) {
    const DrawnGraphic& d = drawn[static_cast<size_t>(i)];
    if (!d.box.Contains(screenPoint)) continue;
    if (!d.graphic->RaycastTarget() || !d.graphic->rectTransform()) continue;
    Vec2 local;
    if (ScreenToLocal(d.frame.toScreen, screenPoint, &local) && d.frame.rect.Contains(local)) return i;
  }
  return -1;
}

bool DrawList::Stale(const World& world) const { return !built_.SameWorldAndScreen(world) || built_.version != world.UiVersion(); }

bool DrawList::CurrentAt(const World& world, uint64_t version, uint64_t structure) const {
  return built_.SameWorldAndScreen(world) && built_.version == version && built_.structure == structure;
}

void DrawList::Drop(const Graphic& g) {
  if (g.drawSlot_ >= drawn_.size() || drawn_[g.drawSlot_].graphic != &g) return;
  drawn_[g.drawSlot_].graphic = nullptr;  // closed up at the end of the walk
  reordered_ = true;
}

void DrawList::Insert(Graphic& g, int sortingOrder, int hierarchyIndex, const Frame& f) {
  drawn_.push_back({&g, sortingOrder, hierarchyIndex, f, BoxOf(f)});
  reordered_ = true;
  ++collected_;
}

void DrawList::CloseGaps() {
  if (reordered_) std::erase_if(drawn_, [](const DrawnGraphic& d) { return d.graphic == nullptr; });
}

void DrawList::Invalidate() {
  built_ = {};
  orderedBy_ = nullptr;
  CloseGaps();  // no dropped entry is left for a reader until the list is collected again
  reordered_ = false;
}

void DrawList::BeginCollect() {
  drawn_.clear();
  reordered_ = false;
  collected_ = walked_ = 0;
}

void DrawList::Collect(Graphic& g, int sortingOrder, int hierarchyIndex, const Frame& f) {
  drawn_.push_back({&g, sortingOrder, hierarchyIndex, f, BoxOf(f)});
}

bool DrawList::Place(const Graphic& g, const Frame& f) {
  if (g.drawSlot_ >= drawn_.size() || drawn_[g.drawSlot_].graphic != &g) return false;
  DrawnGraphic& d = drawn_[g.drawSlot_];
  const bool wasOver = d.box.Contains(watch_);
  d.Place(f);
  if (wasOver || d.box.Contains(watch_)) ++hitEpoch_;
  ++collected_;
  return true;
}

void DrawList::EndWalk(World& world, bool collected, const void* by, uint64_t walk) {
  if (collected || reordered_) {
    CloseGaps();
    SortDrawn(drawn_);
    for (size_t i = 0; i < drawn_.size(); ++i) drawn_[i].graphic->drawSlot_ = i;
    ++hitEpoch_;
  }
  if (collected) {
    collected_ = drawn_.size();
    walked_ = world.ObjectCount();
    orderedBy_ = by;
    orderedAt_ = walk;
  }
  reordered_ = false;
  built_.Take(world);
}

const std::vector<DrawnGraphic>& DrawList::Get(World& world) {
  if (!Stale(world)) return drawn_;
  CollectDrawn(world, drawn_);
  EndWalk(world, true);
  return drawn_;
}

}  // namespace engine::ui::detail
