/*
 * Turns styled runs into positioned glyph quads in three steps: flatten the runs into one
 * character list, break that list into lines, then walk the lines with a pen. Measuring shares the
 * first two steps with drawing, so a fitted size wraps the same way when laid out. The scratch
 * lists are cleared and refilled each time, and lines are index ranges into its characters, valid
 * only until the next flattening.
 */
#include "backends/gl/detail/text_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace backends::gl::detail {
namespace {

using engine::TextAlignment;

using Char = TextLayoutScratch::Char;
using Line = TextLayoutScratch::Line;

void Flatten(const std::vector<engine::TextRun>& runs, engine::Color base, TextLayoutScratch& scratch) {
  scratch.chars.clear();
  for (const auto& run : runs) {
    engine::Color c = base;
    // The run's own colour replaces the base, but the alphas multiply, so fading a label fades its
    // coloured runs too: 0.5 over 0.5 gives 0.25.
    if (run.color) c = {run.color->r, run.color->g, run.color->b, run.color->a * base.a};
    scratch.codepoints.clear();
    AppendUtf8(run.text, scratch.codepoints);
    for (uint32_t cp : scratch.codepoints) scratch.chars.push_back({cp, c, run.bold});
  }
}

// Greedy wrapping. With advances of 10 and a wrap width of 50, "ab cd ef" reaches 70 at 'e', so
// the line [0, 5) of width 50 is closed at the second space and "ef" starts the next. A word with
// no space before it on its line is never split and may overflow.
void BreakLines(const Font& font, const std::vector<Char>& chars, float fontSize, float wrapWidth,
                std::vector<Line>& lines) {
  lines.clear();
  size_t begin = 0;
  float width = 0;
  std::optional<size_t> lastSpace;
  float widthAtSpace = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const uint32_t cp = chars[i].cp;
    if (cp == '\n') {
      lines.push_back({begin, i, width});
      begin = i + 1, width = 0, lastSpace.reset();
      continue;
    }
    const float advance = font.Advance(cp, fontSize);
    if (wrapWidth > 0 && cp != ' ' && width + advance > wrapWidth && lastSpace) {
      // Break at the last space: it is dropped, the word after it starts the next line.
      lines.push_back({begin, *lastSpace, widthAtSpace});
      float carried = 0;
      // Characters between the space and this one move to the new line, so their width is summed
      // again; this one is added below.
      for (size_t k = *lastSpace + 1; k < i; ++k) carried += font.Advance(chars[k].cp, fontSize);
      begin = *lastSpace + 1, width = carried, lastSpace.reset();
    }
    // The width is noted before the space is added, so a line broken here does not count it.
    if (cp == ' ') lastSpace = i, widthAtSpace = width;
    width += advance;
  }
  // Always adds a last line, even for empty text, so callers can subtract one from the line count.
  lines.push_back({begin, chars.size(), width});
}

}  // namespace

engine::Vec2 MeasureText(const Font& font, const std::vector<engine::TextRun>& runs, float fontSize, float wrapWidth) {
  TextLayoutScratch scratch;
  Flatten(runs, engine::Color::White(), scratch);
  BreakLines(font, scratch.chars, fontSize, wrapWidth, scratch.lines);
  const auto& lines = scratch.lines;
  float w = 0;
  for (const auto& l : lines) w = std::max(w, l.width);
  // The line gap counts only between lines: three lines of height 24, ascent 18 and descent 5 take
  // 2 * 24 + 23 = 71.
  return {w, font.LineHeight(fontSize) * static_cast<float>(lines.size() - 1) + font.Ascent(fontSize) +
                 font.Descent(fontSize)};
}

float FitFontSize(const Font& font, const std::vector<engine::TextRun>& runs, engine::Vec2 size, float minSize,
                  float maxSize) {
  // Swapped limits are accepted. For 10.5 to 18.7 the sizes 18 down to 11 are measured, and 10 is
  // returned unmeasured when none fits.
  const float lo = std::max(1.0f, std::floor(std::min(minSize, maxSize)));
  for (float s = std::floor(std::max(minSize, maxSize)); s > lo; s -= 1) {
    engine::Vec2 m = MeasureText(font, runs, s, size.x);
    // The width is checked despite wrapping because a long word can overflow; the margin absorbs
    // float rounding.
    if (m.x <= size.x + 0.01f && m.y <= size.y + 0.01f) return s;
  }
  return lo;
}

std::vector<GlyphQuad> LayoutText(const Font& font, const BakedFont& baked, const std::vector<engine::TextRun>& runs,
                                  engine::Color baseColor, engine::Rect rect, float fontSize,
                                  TextAlignment alignment) {
  std::vector<GlyphQuad> out;
  TextLayoutScratch scratch;
  LayoutText(font, baked, runs, baseColor, rect, fontSize, alignment, out, scratch);
  return out;
}

void LayoutText(const Font& font, const BakedFont& baked, const std::vector<engine::TextRun>& runs,
                engine::Color baseColor, engine::Rect rect, float fontSize, TextAlignment alignment,
                std::vector<GlyphQuad>& out, TextLayoutScratch& scratch) {
  out.clear();
  if (baked.pixelSize <= 0 || baked.chars.empty()) return;
  Flatten(runs, baseColor, scratch);
  BreakLines(font, scratch.chars, fontSize, rect.width, scratch.lines);
  const auto& chars = scratch.chars;
  const auto& lines = scratch.lines;
  const float ascent = font.Ascent(fontSize), descent = font.Descent(fontSize);
  const float lineHeight = font.LineHeight(fontSize);
  const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + ascent + descent;

  const int a = static_cast<int>(alignment);
  const int row = a / 3, column = a % 3;  // row 0 top, 1 middle, 2 bottom; column 0 left, 1 centre, 2 right
  // With y up, `top` is the block's upper edge. Centring a block of 40 in a rectangle from 0 to
  // 100 gives 70, so the text spans 70 to 30.
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f : rect.y + blockHeight;
  const float k = fontSize / static_cast<float>(baked.pixelSize);  // atlas pixels → local units

  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const float baseline = top - ascent - lineHeight * static_cast<float>(li);
    float pen = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - line.width) * 0.5f : rect.xMax() - line.width;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Char& c = chars[i];
      const size_t slot = font.Slot(c.cp);
      if (c.cp != ' ' && slot < baked.chars.size()) {
        const stbtt_packedchar& g = baked.chars[slot];
        GlyphQuad q;
        const float w = static_cast<float>(g.x1 - g.x0) * k, h = static_cast<float>(g.y1 - g.y0) * k;
        // `yoff` is in atlas pixels, y down, so subtracting it moves up: baseline 100, offset -12
        // and k 1 put the top at 112.
        const float glyphTop = baseline - g.yoff * k;
        q.box = {pen + g.xoff * k, glyphTop - h, w, h};
        q.u0 = static_cast<float>(g.x0) / static_cast<float>(baked.width);
        q.u1 = static_cast<float>(g.x1) / static_cast<float>(baked.width);
        q.v0 = static_cast<float>(g.y0) / static_cast<float>(baked.height);
        q.v1 = static_cast<float>(g.y1) / static_cast<float>(baked.height);
        q.color = c.color;
        q.bold = c.bold;
        if (w > 0 && h > 0) out.push_back(q);
      }
      // Spaces advance the pen too. The advance comes from the font at the layout size, as in
      // BreakLines, so the pen ends where the line's width says.
      pen += font.Advance(c.cp, fontSize);
    }
  }
}

}  // namespace backends::gl::detail
