/*
 * Answers which graphics are visible and which lie under a screen point. The two list queries ask
 * CollectDrawn for the draw list anew on each call and return nothing without a current engine,
 * while IsShownByCanvases walks the parent chain by itself.
 */
#include "engine/ui/ui_raycast.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/draw_list.h"
#include "engine/ui/detail/layout_frame.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

bool IsShownByCanvases(const GameObject& go) {
  bool any = false;
  for (const Transform* t = &go.transform(); t; t = t->Parent()) {
    for (auto& c : t->gameObject().Components()) {
      auto* canvas = dynamic_cast<Canvas*>(c.get());
      // A canvas that is no longer alive counts as absent: it neither hides the object nor makes
      // it shown.
      if (!canvas || !canvas->IsAlive()) continue;
      if (!canvas->Enabled()) return false;
      any = true;
    }
  }
  return any;
}

std::vector<Graphic*> GraphicsInDrawOrder() {
  std::vector<Graphic*> out;
  Engine* e = Engine::TryCurrent();
  if (!e) return out;
  std::vector<detail::DrawnGraphic> drawn;
  detail::CollectDrawn(e->world(), drawn);
  out.reserve(drawn.size());
  for (auto& d : drawn) out.push_back(d.graphic);
  return out;
}

std::vector<UIRaycastResult> RaycastAll(Vec2 screenPoint) {
  std::vector<UIRaycastResult> hits;
  Engine* e = Engine::TryCurrent();
  if (!e) return hits;
  std::vector<detail::DrawnGraphic> drawn;
  detail::CollectDrawn(e->world(), drawn);
  // Draw order runs back to front, so walking it backwards yields the topmost hit first. An empty
  // list starts at -1 and skips the loop.
  for (int i = static_cast<int>(drawn.size()) - 1; i >= 0; --i) {
    const detail::DrawnGraphic& d = drawn[static_cast<size_t>(i)];
    if (!d.graphic->RaycastTarget() || !d.graphic->rectTransform()) continue;
    Vec2 local;
    if (!detail::ScreenToLocal(d.frame.toScreen, screenPoint, &local) || !d.frame.rect.Contains(local)) continue;
    hits.push_back({d.graphic, &d.graphic->gameObject(), d.sortingOrder, i});
  }
  return hits;
}

}  // namespace engine::ui
