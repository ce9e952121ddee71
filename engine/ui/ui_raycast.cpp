#include "engine/ui/ui_raycast.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/layout_frame.h"
#include "engine/ui/graphic.h"

namespace engine::ui {
namespace {

struct Drawn {
  Graphic* graphic;
  int sortingOrder;
  int hierarchyIndex;
  detail::Frame frame;
};

// What a walk down the hierarchy carries from a parent to its children.
struct Context {
  detail::Frame frame;      // the parent's placement
  bool inCanvas = false;    // a canvas sits above
  bool shown = true;        // every canvas above is enabled
  int sortingOrder = 0;     // effective order of the nearest canvas above
};

Canvas* LiveCanvasOn(const GameObject& go) {
  for (auto& c : go.Components())
    if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->IsAlive()) return canvas;
  return nullptr;
}

// One pass from the roots down: each object's frame is built from its parent's once, and
// inactive branches are skipped whole.
void Walk(const Transform& t, const Context& parent, int& index, std::vector<Drawn>& out) {
  ++index;
  const GameObject& go = t.gameObject();
  if (!go.ActiveSelf()) return;
  Context ctx = parent;
  Canvas* canvas = LiveCanvasOn(go);
  bool rootCanvas = canvas && !parent.inCanvas;
  ctx.frame = rootCanvas ? detail::RootCanvasFrame(t) : detail::ChildFrame(t, parent.frame);
  if (canvas) {
    ctx.shown = (parent.inCanvas ? parent.shown : true) && canvas->Enabled();
    ctx.inCanvas = true;
    if (rootCanvas || canvas->OverrideSorting()) ctx.sortingOrder = canvas->SortingOrder();
  }
  if (ctx.inCanvas && ctx.shown) {
    for (auto& c : go.Components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (g && g->IsAlive() && g->Enabled()) out.push_back({g, ctx.sortingOrder, index, ctx.frame});
    }
  }
  const auto& kids = t.Children();
  for (size_t i = 0; i < kids.size(); ++i) Walk(*kids[i], ctx, index, out);
}

std::vector<Drawn> CollectDrawn() {
  std::vector<Drawn> out;
  Engine* e = Engine::TryCurrent();
  if (!e) return out;
  Context top;
  top.frame = detail::ScreenFrame();
  int index = 0;
  // Survivors first, then scenes in load order: the same order as World::ForEachObject.
  std::vector<SceneData*> scenes{&e->world().SurvivorScene()};
  for (SceneData* s : e->world().LoadedScenes()) scenes.push_back(s);
  for (SceneData* scene : scenes)
    for (size_t i = 0; i < scene->roots.size(); ++i) Walk(scene->roots[i]->transform(), top, index, out);
  std::stable_sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.hierarchyIndex < b.hierarchyIndex;
  });
  return out;
}

}  // namespace

bool IsShownByCanvases(const GameObject& go) {
  bool any = false;
  for (const Transform* t = &go.transform(); t; t = t->Parent()) {
    for (auto& c : t->gameObject().Components()) {
      auto* canvas = dynamic_cast<Canvas*>(c.get());
      if (!canvas || !canvas->IsAlive()) continue;
      if (!canvas->Enabled()) return false;
      any = true;
    }
  }
  return any;
}

std::vector<Graphic*> GraphicsInDrawOrder() {
  std::vector<Graphic*> out;
  for (auto& d : CollectDrawn()) out.push_back(d.graphic);
  return out;
}

std::vector<UIRaycastResult> RaycastAll(Vec2 screenPoint) {
  std::vector<Drawn> drawn = CollectDrawn();
  std::vector<UIRaycastResult> hits;
  for (int i = static_cast<int>(drawn.size()) - 1; i >= 0; --i) {
    const Drawn& d = drawn[static_cast<size_t>(i)];
    if (!d.graphic->RaycastTarget() || !d.graphic->rectTransform()) continue;
    Vec2 local;
    if (!detail::ScreenToLocal(d.frame.toScreen, screenPoint, &local) || !d.frame.rect.Contains(local)) continue;
    hits.push_back({d.graphic, &d.graphic->gameObject(), d.sortingOrder, i});
  }
  return hits;
}

}  // namespace engine::ui
