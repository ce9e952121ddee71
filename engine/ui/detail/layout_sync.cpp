#include "engine/ui/detail/layout_sync.h"

#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/layout_frame.h"

namespace engine::ui::detail {

void LayoutSync::SyncAll(World& world) {
  // One pass from the roots down, carrying each parent's frame, so that syncing costs one frame
  // computation per object rather than one per ancestor.
  laidOut_ = 0;
  Frame screen = ScreenFrame();
  auto visitScene = [&](SceneData& scene) {
    for (size_t i = 0; i < scene.roots.size(); ++i) Visit(scene.roots[i]->transform(), screen, false);
  };
  world.ForEachLoadedScene(visitScene);
  visitScene(world.SurvivorScene());
  Finish(world);
}

void LayoutSync::Finish(World& world) {
  // What the sync itself wrote counts as synced.
  syncedWorld_ = &world;
  syncedVersion_ = world.UiVersion();
  syncedStructure_ = world.UiStructureVersion();
  syncedWidth_ = Screen::Width();
  syncedHeight_ = Screen::Height();
}

void LayoutSync::SyncIfChanged(World& world) {
  const bool sameWorld = syncedWorld_ == &world && syncedWidth_ == Screen::Width() && syncedHeight_ == Screen::Height();
  if (sameWorld && syncedVersion_ == world.UiVersion()) return;
  if (!sameWorld || syncedStructure_ != world.UiStructureVersion()) {
    SyncAll(world);
    return;
  }
  // Only values moved: the subtrees stamped since the last sync are the only ones whose layout
  // can differ (an element's layout reads its own data and its ancestors' frames).
  laidOut_ = 0;
  Frame screen = ScreenFrame();
  auto descendScene = [&](SceneData& scene) {
    for (size_t i = 0; i < scene.roots.size(); ++i) {
      Transform& t = scene.roots[i]->transform();
      if (t.UiSubtreeStamp() > syncedVersion_) Descend(t, screen, false);
    }
  };
  world.ForEachLoadedScene(descendScene);
  descendScene(world.SurvivorScene());
  Finish(world);
}

void LayoutSync::Descend(Transform& t, const Frame& parent, bool inCanvas) {
  if (t.UiStamp() > syncedVersion_) {
    Visit(t, parent, inCanvas);
    return;
  }
  bool rootCanvas = !inCanvas && CanvasOn(t.gameObject()) != nullptr;
  Frame own = rootCanvas ? RootCanvasFrame(t) : ChildFrame(t, parent);
  const auto& kids = t.Children();
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i]->UiSubtreeStamp() > syncedVersion_) Descend(*kids[i], own, inCanvas || rootCanvas);
}

void LayoutSync::Visit(Transform& t, const Frame& parent, bool inCanvas) {
  bool rootCanvas = !inCanvas && CanvasOn(t.gameObject()) != nullptr;
  if (RectTransform* rt = t.gameObject().rectTransform()) Sync(*rt, rootCanvas ? ScreenFrame() : parent);
  Frame own = rootCanvas ? RootCanvasFrame(t) : ChildFrame(t, parent);
  const auto& kids = t.Children();
  for (size_t i = 0; i < kids.size(); ++i) Visit(*kids[i], own, inCanvas || rootCanvas);
}

void LayoutSync::Sync(RectTransform& rt, const Frame& parent) {
  ++laidOut_;
  if (IsRootCanvasObject(rt)) {
    // A root canvas covers the screen: its placement is the layout's, whatever was set.
    if (rt.Parent()) return;  // placed under a plain object: left as authored
    float s = CanvasOn(rt.gameObject())->ScaleFactor();
    Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    Vec3 pos(Scale(rt.Pivot(), screen));
    pos.z = rt.LocalPosition().z;
    if (!(rt.LocalPosition() == pos)) rt.SetLocalPosition(pos);
    if (!(rt.LocalScale() == Vec3{s, s, s})) rt.SetLocalScale({s, s, s});
    if (!(rt.LocalRotation() == Quat::Identity())) rt.SetLocalRotation(Quat::Identity());
    seen_[&rt] = {rt.LocalPosition(), rt.AnchoredPosition()};
    return;
  }
  Vec2 reference = ReferenceInParent(rt, parent.rect);
  Vec3 local = rt.LocalPosition();
  Vec2 anchored = rt.AnchoredPosition();

  bool movedByTransform;
  auto it = seen_.find(&rt);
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
  seen_[&rt] = {rt.LocalPosition(), rt.AnchoredPosition()};
}

}  // namespace engine::ui::detail
