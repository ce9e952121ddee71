#include "engine/ui/rect_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/layout_frame.h"

namespace engine::ui {
namespace detail {

Canvas* CanvasOn(const GameObject& go) {
  for (auto& c : go.Components())
    if (c->GetUiRole() == Component::UiRole::Canvas && !c->Destroyed()) return static_cast<Canvas*>(c.get());
  return nullptr;
}

void UiMark::Take(const World& w) {
  world = &w;
  version = w.UiVersion();
  structure = w.UiStructureVersion();
  width = Screen::Width();
  height = Screen::Height();
}

bool UiMark::SameWorldAndScreen(const World& w) const {
  return world == &w && width == Screen::Width() && height == Screen::Height();
}

bool UiMark::SameStructure(const World& w) const { return SameWorldAndScreen(w) && structure == w.UiStructureVersion(); }

Frame ScreenFrame() {
  return {Mat4::Identity(), {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}};
}

bool IsRootCanvasObject(const Transform& t) {
  const Canvas* c = CanvasOn(t.gameObject());
  return c && c->IsRootCanvas();
}

Vec2 SizeIn(const RectTransform& rt, const Rect& p) {
  Vec2 span = Scale(rt.AnchorMax() - rt.AnchorMin(), {p.width, p.height});
  return span + rt.SizeDelta();
}

Vec2 ReferenceInParent(const RectTransform& rt, const Rect& p) {
  Vec2 psize{p.width, p.height};
  Vec2 anchorMin = Vec2{p.x, p.y} + Scale(rt.AnchorMin(), psize);
  Vec2 span = Scale(rt.AnchorMax() - rt.AnchorMin(), psize);
  return anchorMin + Scale(span, rt.Pivot());
}

Vec2 PivotInParent(const RectTransform& rt, const Rect& p) { return ReferenceInParent(rt, p) + rt.AnchoredPosition(); }

namespace {
Rect RectAroundPivot(Vec2 size, Vec2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
}  // namespace

// Root canvas: the screen in canvas units, scaled about the screen's corner.
Frame RootCanvasFrame(const Transform& t) {
  const Canvas* canvas = CanvasOn(t.gameObject());
  float s = canvas->ScaleFactor();
  Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  const RectTransform* rt = t.gameObject().rectTransform();
  Vec2 pivot = rt ? rt->Pivot() : Vec2{0.5f, 0.5f};
  Frame f;
  f.toScreen = Mat4::TRS(Vec3(Scale(pivot, screen)), Quat::Identity(), {s, s, s});
  f.rect = RectAroundPivot(screen / s, pivot);
  return f;
}

Rect ChildRect(const Transform& t, const Rect& parentRect) {
  const RectTransform* rt = t.gameObject().rectTransform();
  return rt ? RectAroundPivot(SizeIn(*rt, parentRect), rt->Pivot()) : Rect{};
}

Frame ChildFrame(const Transform& t, const Frame& parent) {
  Frame f;
  if (const RectTransform* rt = t.gameObject().rectTransform()) {
    Vec2 pos = PivotInParent(*rt, parent.rect);
    Mat4 local = Mat4::TRS({pos.x, pos.y, t.LocalPosition().z}, t.LocalRotation(), t.LocalScale());
    f.toScreen = parent.toScreen * local;
    f.rect = ChildRect(t, parent.rect);
  } else {
    f.toScreen = parent.toScreen * Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    f.rect = {};
  }
  return f;
}

namespace {

// Where layout starts for `t`: its outermost canvas (itself included), or its scene root.
const Transform& LayoutTop(const Transform& t) {
  const Transform* top = &t;
  const Transform* outermostCanvas = nullptr;
  for (const Transform* c = &t; c; c = c->Parent()) {
    if (CanvasOn(c->gameObject())) outermostCanvas = c;
    top = c;
  }
  return outermostCanvas ? *outermostCanvas : *top;
}

// Top-down from `top` to `t`; recursion instead of a list of the chain, so that asking for a
// frame (every frame, for the renderer) allocates nothing.
Frame FrameBelow(const Transform& t, const Transform& top) {
  if (&t == &top) return IsRootCanvasObject(top) ? RootCanvasFrame(top) : ChildFrame(top, ScreenFrame());
  return ChildFrame(t, FrameBelow(*t.Parent(), top));
}

}  // namespace

Frame ComputeFrame(const Transform& t) { return FrameBelow(t, LayoutTop(t)); }

bool ScreenToLocal(const Mat4& toScreen, Vec2 screen, Vec2* local) {
  // Overlay UI is seen straight along +z: find the point of the local plane z = 0 that lands on
  // the screen point. Solving the 2×2 system also covers planes tilted about x or y (a spinning
  // icon). A collapsed plane (scale 0, a pop-up before it grows) has no solution.
  const auto& m = toScreen.m;
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  // Relative to the axes' lengths, so that an edge-on plane (cos 90° is not exactly 0 in
  // floats) counts as collapsed whatever the scale.
  float lenX = std::sqrt(a * a + c * c + m[0][2] * m[0][2]);
  float lenY = std::sqrt(b * b + d * d + m[1][2] * m[1][2]);
  if (lenX * lenY < 1e-12f || std::fabs(det) < 1e-6f * lenX * lenY) return false;
  float x = screen.x - m[3][0], y = screen.y - m[3][1];
  if (local) *local = {(d * x - b * y) / det, (a * y - c * x) / det};
  return true;
}

Frame ParentFrame(const Transform& t) {
  if (IsRootCanvasObject(t) || !t.Parent()) return ScreenFrame();
  return ComputeFrame(*t.Parent());
}

}  // namespace detail

Rect GetLocalRect(const RectTransform& rt) { return detail::ComputeFrame(rt).rect; }

Vec2 GetRectSize(const RectTransform& rt) {
  Rect r = GetLocalRect(rt);
  return {r.width, r.height};
}

Rect GetWorldRect(const RectTransform& rt) {
  detail::Frame f = detail::ComputeFrame(rt);
  const Rect& r = f.rect;
  Vec3 corners[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.x, r.yMax(), 0}, {r.xMax(), r.yMax(), 0}};
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Vec3 c : corners) {
    Vec3 s = f.toScreen.MultiplyPoint(c);
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 GetScreenPosition(const RectTransform& rt) { return Vec2(detail::ComputeFrame(rt).toScreen.MultiplyPoint({})); }

void SetScreenPosition(RectTransform& rt, Vec2 screenPoint) {
  if (detail::IsRootCanvasObject(rt)) return;  // a root canvas always covers the screen
  detail::Frame parent = detail::ParentFrame(rt);
  Vec2 local;
  if (!detail::ScreenToLocal(parent.toScreen, screenPoint, &local)) return;  // collapsed parent: nowhere to go
  rt.SetAnchoredPosition(local - detail::ReferenceInParent(rt, parent.rect));
}

Vec2 AnchorReferencePoint(const RectTransform& rt) { return detail::ReferenceInParent(rt, detail::ParentFrame(rt).rect); }

bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2* local) {
  return detail::ScreenToLocal(detail::ComputeFrame(rt).toScreen, screenPoint, local);
}

bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rt, screenPoint, &local)) return false;
  return GetLocalRect(rt).Contains(local);
}

Mat4 LocalToScreenMatrix(const Transform& t) { return detail::ComputeFrame(t).toScreen; }

}  // namespace engine::ui
