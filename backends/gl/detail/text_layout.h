#pragma once
// Lays out a label's styled runs in its rectangle: lines broken at newlines and wrapped at
// spaces to the rectangle's width, aligned as the label says. Everything is in the element's
// local units (y up); no GL.

#include <vector>

#include "backends/gl/detail/font.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace backends::gl::detail {

/// One glyph to draw: its box in local units, its atlas region (0..1, v down) and colour.
struct GlyphQuad {
  engine::Rect box;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  engine::Color color;
  bool bold = false;
};

/// Working storage of a layout, kept between layouts so that laying out again allocates
/// nothing once it has grown.
struct TextLayoutScratch {
  struct Char {
    uint32_t cp;
    engine::Color color;
    bool bold;
  };
  struct Line {
    size_t begin, end;  // [begin, end) into the chars
    float width;
  };
  std::vector<uint32_t> codepoints;
  std::vector<Char> chars;
  std::vector<Line> lines;
};

/// Width and height in local units the runs take at `fontSize` when wrapped to `wrapWidth`
/// (no wrapping when it is not positive).
engine::Vec2 MeasureText(const Font& font, const std::vector<engine::TextRun>& runs, float fontSize, float wrapWidth);

/// The largest whole font size in [minSize, maxSize] at which the runs fit `size` (minSize when
/// none fits).
float FitFontSize(const Font& font, const std::vector<engine::TextRun>& runs, engine::Vec2 size, float minSize,
                  float maxSize);

/// The glyphs of the runs at `fontSize` inside `rect`, using the atlas `baked` (any pixel size:
/// glyphs are scaled to the font size). Runs without a colour take `baseColor`; a run's colour
/// takes the base colour's alpha times its own. Spaces make no glyph.
std::vector<GlyphQuad> LayoutText(const Font& font, const BakedFont& baked, const std::vector<engine::TextRun>& runs,
                                  engine::Color baseColor, engine::Rect rect, float fontSize,
                                  engine::TextAlignment alignment);
/// LayoutText into `out` (replacing what it held), with `scratch` as working storage.
void LayoutText(const Font& font, const BakedFont& baked, const std::vector<engine::TextRun>& runs,
                engine::Color baseColor, engine::Rect rect, float fontSize, engine::TextAlignment alignment,
                std::vector<GlyphQuad>& out, TextLayoutScratch& scratch);

}  // namespace backends::gl::detail
