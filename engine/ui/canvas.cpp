/*
 * Works out a canvas's order, scale and size from the canvases above it and the screen. Nothing is
 * cached: each query climbs the parents again, so it follows changes to the hierarchy. Scale and
 * size come from the outermost canvas, while sorting order stops at the first overriding one.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/detail/layout_frame.h"

namespace engine {
namespace {
Canvas* CanvasAbove(const Canvas& c) {
  // Starts at the parent, so a canvas never finds itself.
  for (Transform* t = c.transform().Parent(); t; t = t->Parent())
    if (Canvas* p = ui::detail::CanvasOn(t->gameObject())) return p;
  return nullptr;
}
}  // namespace

bool Canvas::IsRootCanvas() const { return CanvasAbove(*this) == nullptr; }

Canvas* Canvas::RootCanvas() {
  Canvas* c = this;
  while (Canvas* up = CanvasAbove(*c)) c = up;
  return c;
}

int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting_) return sortingOrder_;
  Canvas* up = CanvasAbove(*this);
  return up ? up->EffectiveSortingOrder() : sortingOrder_;
}

float Canvas::ScaleFactor() const {
  const Canvas* root = this;
  while (Canvas* up = CanvasAbove(*root)) root = up;
  // Only the root's object is searched; a scaler beside a nested canvas has no effect here.
  const CanvasScaler* scaler = root->gameObject().GetComponent<CanvasScaler>();
  return scaler ? scaler->ScaleFactor() : 1.0f;
}

Vec2 Canvas::Size() const {
  float s = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

void Canvas::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("sortingOrder", sortingOrder_);
  a("overrideSorting", overrideSorting_);
  if (a.Reading()) NoteUiChange();
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen, Vec2 reference, float match) {
  // Keeps zero and negative sizes away from the divisions and logarithms below.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  // A 2250 × 2436 screen against 1125 × 2436 gives logs 1 and 0; match 0.5 blends them to 0.5, a
  // factor of about 1.41.
  return std::exp2(Lerp(logW, logH, Clamp01(match)));
}

float CanvasScaler::ScaleFactor() const {
  if (mode_ == CanvasScaleMode::ConstantPixelSize) return constantFactor_;
  return ComputeScaleFactor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}, reference_, match_);
}

void CanvasScaler::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("uiScaleMode", mode_);
  a("referenceResolution", reference_);
  a("matchWidthOrHeight", match_);
  a("scaleFactor", constantFactor_);
  if (a.Reading()) {
    // The archive writes the fields directly, so the setters are run to apply their limits: a read
    // match of 3 becomes 1.
    SetMatchWidthOrHeight(match_);
    SetConstantScaleFactor(constantFactor_);
    NoteUiChange();
  }
}

}  // namespace engine
