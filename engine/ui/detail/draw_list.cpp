#include "engine/ui/detail/draw_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui::detail {
namespace {

// What a walk down the hierarchy carries from a parent to its children.
struct Context {
  Frame frame;             // the parent's placement
  bool inCanvas = false;   // a canvas sits above
  bool shown = true;       // every canvas above is enabled
  int sortingOrder = 0;    // effective order of the nearest canvas above
};

Canvas* LiveCanvasOn(const GameObject& go) {
  for (auto& c : go.Components())
    if (c->GetUiRole() == Component::UiRole::Canvas && c->IsAlive()) return static_cast<Canvas*>(c.get());
  return nullptr;
}

// One pass from the roots down: each object's frame is built from its parent's once, and
// inactive branches are skipped whole.
void Walk(const Transform& t, const Context& parent, int& index, std::vector<DrawnGraphic>& out) {
  ++index;
  const GameObject& go = t.gameObject();
  if (!go.ActiveSelf()) return;
  Context ctx = parent;
  Canvas* canvas = LiveCanvasOn(go);
  bool rootCanvas = canvas && !parent.inCanvas;
  ctx.frame = rootCanvas ? RootCanvasFrame(t) : ChildFrame(t, parent.frame);
  if (canvas) {
    ctx.shown = (parent.inCanvas ? parent.shown : true) && canvas->Enabled();
    ctx.inCanvas = true;
    if (rootCanvas || canvas->OverrideSorting()) ctx.sortingOrder = canvas->SortingOrder();
  }
  if (ctx.inCanvas && ctx.shown) {
    for (auto& c : go.Components()) {
      if (c->GetUiRole() != Component::UiRole::Graphic || !c->IsAlive() || !c->Enabled()) continue;
      out.push_back({static_cast<Graphic*>(c.get()), ctx.sortingOrder, index, ctx.frame});
    }
  }
  const auto& kids = t.Children();
  for (size_t i = 0; i < kids.size(); ++i) Walk(*kids[i], ctx, index, out);
}

void WalkScene(const SceneData& scene, const Context& top, int& index, std::vector<DrawnGraphic>& out) {
  for (size_t i = 0; i < scene.roots.size(); ++i) Walk(scene.roots[i]->transform(), top, index, out);
}

}  // namespace

void CollectDrawn(World& world, std::vector<DrawnGraphic>& out) {
  out.clear();
  Context top;
  top.frame = ScreenFrame();
  int index = 0;
  // Survivors first, then scenes in load order: the same order as World::ForEachObject.
  WalkScene(world.SurvivorScene(), top, index, out);
  world.ForEachLoadedScene([&](SceneData& scene) { WalkScene(scene, top, index, out); });
  // Hierarchy indices are unique, so this order is total and a plain sort keeps it stable
  // (without the buffer a stable sort allocates).
  std::sort(out.begin(), out.end(), [](const DrawnGraphic& a, const DrawnGraphic& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.hierarchyIndex < b.hierarchyIndex;
  });
}

int TopHitIndex(const std::vector<DrawnGraphic>& drawn, Vec2 screenPoint) {
  for (int i = static_cast<int>(drawn.size()) - 1; i >= 0; --i) {
    const DrawnGraphic& d = drawn[static_cast<size_t>(i)];
    if (!d.graphic->RaycastTarget() || !d.graphic->rectTransform()) continue;
    Vec2 local;
    if (ScreenToLocal(d.frame.toScreen, screenPoint, &local) && d.frame.rect.Contains(local)) return i;
  }
  return -1;
}

bool DrawList::Stale(const World& world) const {
  return world_ != &world || version_ != world.UiVersion() || width_ != Screen::Width() || height_ != Screen::Height();
}

const std::vector<DrawnGraphic>& DrawList::Get(World& world) {
  if (Stale(world)) {
    CollectDrawn(world, drawn_);
    world_ = &world;
    version_ = world.UiVersion();
    width_ = Screen::Width();
    height_ = Screen::Height();
  }
  return drawn_;
}

}  // namespace engine::ui::detail
