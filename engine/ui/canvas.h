#pragma once
// Canvases: screen-space overlays that hold the UI, and the scaler that sizes a canvas from a
// reference resolution.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/named_enum.h"

namespace engine {

/// A screen overlay. Its rectangle covers the whole screen, in canvas units (screen pixels
/// divided by the scale factor). A disabled canvas draws nothing and takes no pointer events,
/// and neither do canvases nested inside it.
class Canvas : public Component {
 public:
  Canvas() { SetUiRole(UiRole::Canvas); }
  /// Canvases draw in increasing sorting order; the highest is on top and is hit first.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; NoteUiChange(); }
  /// A nested canvas normally shares its parent canvas's order; with this set it uses its own.
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; NoteUiChange(); }

  /// True when no canvas sits above this one in the hierarchy.
  bool IsRootCanvas() const;
  /// The outermost canvas this one belongs to (itself for a root canvas).
  Canvas* RootCanvas();
  /// The order this canvas draws at: its own (root or overriding) or its parent canvas's.
  int EffectiveSortingOrder() const;
  /// Screen pixels per canvas unit: the root canvas's scaler's factor, or 1 without a scaler.
  float ScaleFactor() const;
  /// The root canvas's size in canvas units (screen size / scale factor).
  Vec2 Size() const;

  void Fields(FieldArchive& a) override;

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
};

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
inline constexpr EnumName<CanvasScaleMode> kCanvasScaleModeNames[] = {
    {CanvasScaleMode::ConstantPixelSize, "constant-pixel-size"}, {CanvasScaleMode::ScaleWithScreenSize, "scale-with-screen-size"}};
template <>
struct FieldCodec<CanvasScaleMode> : NamedEnumCodec<CanvasScaleMode, kCanvasScaleModeNames> {};

/// Sits beside a root canvas and sets how many screen pixels a canvas unit covers.
class CanvasScaler : public Component {
 public:
  /// The scale for a screen of `screen` pixels laid out for `reference`, blending the width and
  /// height ratios logarithmically: 2^lerp(log2(sw/rw), log2(sh/rh), match). 1 when a size is
  /// not positive. `match` is clamped to 0..1 (0 = follow width, 1 = follow height).
  static float ComputeScaleFactor(Vec2 screen, Vec2 reference, float match);

  /// Scale with the screen against the reference resolution, or a constant factor.
  CanvasScaleMode ScaleMode() const { return mode_; }
  void SetScaleMode(CanvasScaleMode mode) { mode_ = mode; NoteUiChange(); }
  /// Layout size the UI is authored for (default 1125 × 2436).
  Vec2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 r) { reference_ = r; NoteUiChange(); }
  /// 0 = scale with the width, 1 = with the height, between = logarithmic blend.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); NoteUiChange(); }
  /// The fixed factor used in constant pixel size mode (at least 0.01).
  float ConstantScaleFactor() const { return constantFactor_; }
  void SetConstantScaleFactor(float f) { constantFactor_ = f < 0.01f ? 0.01f : f; NoteUiChange(); }

  /// The factor for the current screen (engine::Screen).
  float ScaleFactor() const;

  void Fields(FieldArchive& a) override;

 private:
  CanvasScaleMode mode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 reference_{1125, 2436};
  float match_ = 0;
  float constantFactor_ = 1;
};

}  // namespace engine
