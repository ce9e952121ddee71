// Pieces with no GL: the window size fit, text layout with the DejaVu font, UTF-8 decoding,
// and the primitive meshes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "backends/gl/detail/font.h"
#include "backends/gl/detail/primitive_meshes.h"
#include "backends/gl/detail/text_layout.h"
#include "backends/sdl/window.h"

namespace backends_test {
namespace {

using namespace backends::gl::detail;
using backends::sdl::FitWindowSize;
using backends::sdl::Size;

// Results keep the shape of the 540 x 1170 default. The tighter of 90 % of the usable width and 90
// % of the usable height sets the scale, and the default size caps it. For 1920 x 1080 the height
// may be 972, so the width is 972 * 540 / 1170 = 448.6, rounded to 449. The floor outranks the
// fit: a 100 x 100 display gets a window 195 high, taller than itself.
TEST(FitWindowSizeTest, KeepsThePortraitReferenceAspectWithinTheDisplay) {
  struct Case {
    Size usable, want;
  } cases[] = {
      {{1920, 1080}, {449, 972}},  // 90 % of 1080 is below the default height
      {{2560, 1440}, {540, 1170}},  // room enough: the default
      {{0, 0}, {540, 1170}},        // no display size known
      {{300, 2000}, {270, 585}},   // narrow: 90 % of the width limits
      {{100, 100}, {90, 195}},     // tiny: never below the floor
  };
  for (const auto& c : cases) {
    Size got = FitWindowSize(c.usable);
    EXPECT_EQ(got, c.want) << c.usable.width << "x" << c.usable.height << " gave " << got.width << "x" << got.height;
  }
}

TEST(DecodeUtf8Test, DecodesAndReplacesMalformedBytes) {
  // One, two and three byte sequences in a row: C3 A9 gives (3 << 6) | 0x29 = 0xE9, and E2 82 AC
  // gives 0x2000 | (2 << 6) | 0x2C = 0x20AC.
  EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
  EXPECT_EQ(DecodeUtf8(""), std::vector<uint32_t>{});
  // Every truncation of a three-byte sequence, and a stray continuation byte.
  EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xE2"), (std::vector<uint32_t>{0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\x82Z"), (std::vector<uint32_t>{0xFFFD, 'Z'}));
  // The lead byte wants a continuation, but Z is not one. Only the lead byte is replaced, and
  // decoding resumes at Z instead of swallowing it.
  EXPECT_EQ(DecodeUtf8("\xC3Z"), (std::vector<uint32_t>{0xFFFD, 'Z'}));
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error);
    // GTEST_SKIP returns from SetUp, so Bake is not reached with a null font, and the test body
    // does not run either.
    if (!font_) GTEST_SKIP() << error;
    baked_ = font_->Bake(32);
  }
  static engine::TextRun Run(std::string text, std::optional<engine::Color> color = std::nullopt) {
    engine::TextRun r;
    r.text = std::move(text);
    r.color = color;
    return r;
  }
  static std::vector<engine::TextRun> Runs(std::string text) { return {Run(std::move(text))}; }
  // Smallest rectangle around the glyph boxes, with y growing upwards. The list must not be empty:
  // the start values would then come back as a rectangle of negative size.
  static engine::Rect Bounds(const std::vector<GlyphQuad>& q) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& g : q) {
      x0 = std::min(x0, g.box.x), y0 = std::min(y0, g.box.y);
      x1 = std::max(x1, g.box.xMax()), y1 = std::max(y1, g.box.yMax());
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  std::unique_ptr<Font> font_;
  std::unique_ptr<BakedFont> baked_;
};

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInItsRectangle) {
  // Centred on the origin, so the sign of a coordinate tells which half of the rectangle the text
  // is in.
  const engine::Rect rect{-200, -50, 400, 100};
  const engine::Color white = engine::Color::White();
  auto left = Bounds(LayoutText(*font_, *baked_, Runs("HI"), white, rect, 32, engine::TextAlignment::TopLeft));
  auto centre = Bounds(LayoutText(*font_, *baked_, Runs("HI"), white, rect, 32, engine::TextAlignment::Center));
  auto right = Bounds(LayoutText(*font_, *baked_, Runs("HI"), white, rect, 32, engine::TextAlignment::BottomRight));
  EXPECT_NEAR(left.x, rect.x, 4);
  EXPECT_GT(left.y, 0);  // top row
  EXPECT_NEAR(centre.center().x, 0, 3);
  EXPECT_NEAR(centre.center().y, 0, 8);
  EXPECT_NEAR(right.xMax(), rect.xMax(), 4);
  EXPECT_LT(right.y, 0);  // bottom row
  // Alignment moves the text but must not change its size.
  EXPECT_NEAR(left.width, right.width, 0.01f);
}

TEST_F(TextLayoutTest, RunColoursAndWrapping) {
  std::vector<engine::TextRun> runs{Run("AB"), Run("CD", engine::Color::Red())};
  auto glyphs = LayoutText(*font_, *baked_, runs, {1, 1, 1, 0.5f}, {0, 0, 500, 100}, 32, engine::TextAlignment::Left);
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(glyphs[0].color, (engine::Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(glyphs[3].color, (engine::Color{1, 0, 0, 0.5f}));  // the run's colour, the label's alpha

  auto one = LayoutText(*font_, *baked_, Runs("WORD WORD WORD"), engine::Color::White(), {0, 0, 1000, 400}, 32,
                        engine::TextAlignment::TopLeft);
  auto wrapped = LayoutText(*font_, *baked_, Runs("WORD WORD WORD"), engine::Color::White(), {0, 0, 120, 400}, 32,
                            engine::TextAlignment::TopLeft);
  // Spaces yield no quads: 14 characters less 2 spaces leave 12, and wrapping must not lose or add
  // one.
  ASSERT_EQ(one.size(), 12u);
  ASSERT_EQ(wrapped.size(), 12u);
  EXPECT_GT(Bounds(wrapped).height, 2.5f * Bounds(one).height);
  EXPECT_LE(Bounds(wrapped).xMax(), 121);
  auto lines = LayoutText(*font_, *baked_, Runs("A\nB"), engine::Color::White(), {0, 0, 1000, 400}, 32,
                          engine::TextAlignment::TopLeft);
  ASSERT_EQ(lines.size(), 2u);
  // A and B are both capitals standing on the baseline, so the distance between their lower edges
  // is the distance between the lines. The first line has the larger y.
  EXPECT_NEAR(lines[0].box.y - lines[1].box.y, font_->LineHeight(32), 2);
}

TEST_F(TextLayoutTest, AutoSizeIsTheLargestSizeThatFits) {
  const auto runs = Runs("LEVEL 10");
  const float size = FitFontSize(*font_, runs, {200, 100}, 10, 120);
  // Measured with the same wrap width as the box, 200. The size found must fit both ways, and one
  // unit more must break the width or the height.
  const auto fits = MeasureText(*font_, runs, size, 200), bigger = MeasureText(*font_, runs, size + 1, 200);
  EXPECT_TRUE(fits.x <= 200 && fits.y <= 100);
  EXPECT_TRUE(bigger.x > 200 || bigger.y > 100) << "one size up still fits";
  // Strictly between the limits 10 and 120, so the size comes from the search and not from a
  // clamp.
  EXPECT_GT(size, 20);
  EXPECT_LT(size, 120);
  EXPECT_EQ(FitFontSize(*font_, runs, {1, 1}, 10, 120), 10);    // nothing fits: the minimum
  EXPECT_EQ(FitFontSize(*font_, runs, {5000, 5000}, 10, 120), 120);
}

TEST(PrimitiveMeshTest, SizesAndOutwardUnitNormals) {
  struct Case {
    engine::PrimitiveMesh mesh;
    float halfX, halfY;
  } cases[] = {{engine::PrimitiveMesh::Box, 0.5f, 0.5f},      {engine::PrimitiveMesh::Cylinder, 0.5f, 1.0f},
               {engine::PrimitiveMesh::Sphere, 0.5f, 0.5f},   {engine::PrimitiveMesh::Plane, 5.0f, 0.0f},
               {engine::PrimitiveMesh::Quad, 0.5f, 0.5f}};
  for (const auto& c : cases) {
    auto v = BuildPrimitive(c.mesh);
    ASSERT_FALSE(v.empty());
    // A vertex is 6 floats, position then normal, and a triangle has 3 of them: 18 floats.
    ASSERT_EQ(v.size() % 18, 0u) << "whole triangles";
    float maxX = 0, maxY = 0;
    for (size_t i = 0; i < v.size(); i += 6) {
      maxX = std::max(maxX, std::abs(v[i])), maxY = std::max(maxY, std::abs(v[i + 1]));
      const float len = std::sqrt(v[i + 3] * v[i + 3] + v[i + 4] * v[i + 4] + v[i + 5] * v[i + 5]);
      EXPECT_NEAR(len, 1, 1e-4f);
      // The dot product of position and normal is positive when the normal points away from the
      // origin. On a flat mesh through the origin it would be 0, so those are left out.
      if (c.mesh == engine::PrimitiveMesh::Box || c.mesh == engine::PrimitiveMesh::Sphere) {
        // Closed solids centred on the origin: normals point away from it.
        EXPECT_GT(v[i] * v[i + 3] + v[i + 1] * v[i + 4] + v[i + 2] * v[i + 5], 0);
      }
    }
    EXPECT_NEAR(maxX, c.halfX, 1e-4f) << static_cast<int>(c.mesh);
    EXPECT_NEAR(maxY, c.halfY, 1e-4f) << static_cast<int>(c.mesh);
  }
}

}  // namespace
}  // namespace backends_test
