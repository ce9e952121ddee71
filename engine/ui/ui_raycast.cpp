#include "engine/ui/ui_raycast.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {
namespace {

struct Drawn {
  Graphic* graphic;
  int sortingOrder;
  int hierarchyIndex;
};

std::vector<Drawn> CollectDrawn() {
  std::vector<Drawn> out;
  Engine* e = Engine::TryCurrent();
  if (!e) return out;
  int index = 0;
  e->world().ForEachObject([&](GameObject& go) {
    ++index;
    if (!go.ActiveInHierarchy()) return true;
    for (auto& c : go.Components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->IsAlive() || !g->Enabled()) continue;
      Canvas* canvas = g->GetCanvas();
      if (!canvas || !IsShownByCanvases(go)) continue;
      out.push_back({g, canvas->EffectiveSortingOrder(), index});
    }
    return true;
  });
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
    Graphic* g = drawn[static_cast<size_t>(i)].graphic;
    if (!g->RaycastTarget()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt || !RectangleContainsScreenPoint(*rt, screenPoint)) continue;
    hits.push_back({g, &g->gameObject(), drawn[static_cast<size_t>(i)].sortingOrder, i});
  }
  return hits;
}

}  // namespace engine::ui
