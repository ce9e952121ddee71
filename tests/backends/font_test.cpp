// The font's glyph set with no GL: which codepoints draw as themselves, the fallback faces, the
// replacement box, every glyph packed at every size, and ASCII layout kept as it was.

#include <gtest/gtest.h>

#include <string>

#include "backends/gl/detail/font.h"
#include "backends/gl/detail/text_layout.h"

namespace backends_test {
namespace {

using namespace backends::gl::detail;

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// The face `file` with exactly `fallbacks` (none by default, not its siblings); nullptr when absent.
std::unique_ptr<Font> LoadFont(const char* file, std::vector<std::filesystem::path> fallbacks = {}) {
  std::string error;
  return Font::Load(file, fallbacks, &error);
}

std::vector<GlyphQuad> Layout(const Font& font, const BakedFont& baked, const std::string& text) {
  engine::TextRun run;
  run.text = text;
  return LayoutText(font, baked, {run}, engine::Color::White(), {0, 0, 2000, 200}, 40, engine::TextAlignment::Left);
}

// How many atlas pixels under a glyph's rectangle have any coverage.
int Inked(const BakedFont& baked, const stbtt_packedchar& g) {
  int n = 0;
  for (int y = g.y0; y < g.y1; ++y)
    for (int x = g.x0; x < g.x1; ++x) n += baked.coverage[static_cast<size_t>(y) * baked.width + x] > 0;
  return n;
}

TEST(FontCoverageTest, SymbolsOnButtonsAndLabelsDrawAsThemselves) {
  auto font = LoadFont(kSans);
  if (!font) GTEST_SKIP() << "no DejaVu Sans";
  struct Case {
    uint32_t cp;
    bool covered;
  } cases[] = {
      {'A', true},     {0xE9, true},    {0xFF, true},    {0xD7, true},    // é ÿ ×
      {0x2190, true},  {0x21BB, true},  {0x21FF, true},                   // arrows: first, ↻, last
      {0x2605, true},  {0x2606, true},  {0x266A, true},  {0x266B, true},  // ★ ☆ ♪ ♫
      {0x2713, true},  {0x2717, true},  {0x27F3, true},                   // ✓ ✗ ⟳
      {0x2022, true},  {0x2026, true},  {0xFFFD, true},                   // • … and the decoder's mark
      {0x1F, false},   {0x7F, false},   {0x9F, false},                    // controls have no glyph
      {0x218F, false}, {0x2200, false},                                   // just outside the arrows
      {0x4E2D, false}, {0x1F600, false},                                  // CJK, emoji
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font->Covers(c.cp), c.covered) << std::hex << "U+" << c.cp;
    EXPECT_EQ(font->Slot(c.cp) == font->ReplacementSlot(), !c.covered) << std::hex << "U+" << c.cp;
  }
}

TEST(FontCoverageTest, EveryGlyphIsPackedAtEverySize) {
  auto font = LoadFont(kSans);
  if (!font) GTEST_SKIP() << "no DejaVu Sans";
  for (int px : {1, 4, 13, 64, 256, 1000}) {  // 1 and 1000 are clamped to 4 and 256
    auto baked = font->Bake(px);
    ASSERT_EQ(baked->chars.size(), font->ReplacementSlot() + 1);
    for (const auto& range : kBakedRanges) {
      for (uint32_t cp = range.first; cp <= range.last; ++cp) {
        if (!font->Covers(cp) || cp == 0x20 || cp == 0xA0) continue;  // spaces have no ink
        const auto& g = baked->chars[font->Slot(cp)];
        ASSERT_TRUE(g.x1 > g.x0 && g.y1 > g.y0 && g.x1 <= baked->width && g.y1 <= baked->height)
            << "U+" << std::hex << cp << " not packed at " << std::dec << px << " px";
        EXPECT_GT(Inked(*baked, g), 0) << "U+" << std::hex << cp << " has no ink at " << std::dec << px << " px";
      }
    }
    EXPECT_GT(Inked(*baked, baked->chars[font->ReplacementSlot()]), 0) << "replacement box at " << px << " px";
  }
}

TEST(FontCoverageTest, MissingCodepointsDrawAsTheReplacementBoxNotAQuestionMark) {
  auto font = LoadFont(kSans);
  if (!font) GTEST_SKIP() << "no DejaVu Sans";
  auto baked = font->Bake(32);
  const auto question = Layout(*font, *baked, "?");
  ASSERT_EQ(question.size(), 1u);
  for (const char* missing : {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\x7F"}) {  // 中, 😀, DEL
    const auto q = Layout(*font, *baked, missing);
    ASSERT_EQ(q.size(), 1u) << missing;
    EXPECT_GT(q[0].box.width, 0);
    EXPECT_GT(q[0].box.height, 0);
    EXPECT_FALSE(q[0].u0 == question[0].u0 && q[0].v0 == question[0].v0) << "drawn from the '?' glyph";
    EXPECT_EQ(q[0].u0, Layout(*font, *baked, "\xE4\xB8\xAD")[0].u0) << "every missing codepoint shares the box";
  }
  // A box advances the pen like a glyph, so the text after it does not overlap it.
  const auto two = Layout(*font, *baked, "\xE4\xB8\xAD" "A");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_GE(two[1].box.x, two[0].box.xMax());
}

TEST(FontCoverageTest, FallbackFacesSupplyWhatTheMainFaceLacks) {
  auto alone = LoadFont(kSerif);
  auto withSans = LoadFont(kSerif, {"/nonexistent/font.ttf", kSans});
  if (!alone || !withSans) GTEST_SKIP() << "no DejaVu Serif";
  EXPECT_EQ(withSans->FaceCount(), 2u) << "an unreadable fallback is left out, the rest kept";
  EXPECT_FALSE(alone->Covers(0x2605));  // DejaVu Serif has no ★
  EXPECT_TRUE(withSans->Covers(0x2605));
  // Glyphs the main face has still come from it.
  EXPECT_EQ(alone->Advance('A', 40), withSans->Advance('A', 40));
  auto baked = withSans->Bake(40);
  EXPECT_GT(Inked(*baked, baked->chars[withSans->Slot(0x2605)]), 20);
  // The fallback glyph is scaled to the main face's em: about as tall as a capital.
  const auto q = Layout(*withSans, *baked, "\xE2\x98\x85" "H");
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[0].box.height, q[1].box.height, q[1].box.height * 0.35f);

  // The default load finds the DejaVu siblings beside the main file.
  auto siblings = Font::Load(kSerif);
  ASSERT_TRUE(siblings);
  EXPECT_TRUE(siblings->Covers(0x2605));
  std::string error;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("cannot read font"), std::string::npos) << error;
}

// Glyph boxes of "Wg, LEVEL 10! qé" centred in {-100, -20, 300, 40} at font size 40, as the
// single-range baked atlas laid them out (wrapped after "10!"): a change of atlas packing must
// not move ASCII and Latin-1 text.
TEST(FontCoverageTest, AsciiLayoutIsUnchanged) {
  auto font = LoadFont(kSans);
  if (!font) GTEST_SKIP() << "no DejaVu Sans";
  struct Box {
    int px;
    float x, y, w, h;
  } want[] = {
      {13, -75.6376f, 8.1040f, 33.8462f, 27.6923f},  {13, -41.6611f, -1.1267f, 21.5385f, 30.7692f},
      {13, -19.8490f, 1.9502f, 9.2308f, 12.3077f},   {13, 5.0736f, 8.1040f, 18.4615f, 27.6923f},
      {13, 24.2179f, 8.1040f, 18.4615f, 27.6923f},   {13, 42.8523f, 8.1040f, 24.6154f, 27.6923f},
      {13, 69.4360f, 8.1040f, 18.4615f, 27.6923f},   {13, 91.1474f, 8.1040f, 18.4615f, 27.6923f},
      {13, 121.2145f, 8.1040f, 18.4615f, 27.6923f},  {13, 140.0000f, 5.0271f, 21.5385f, 30.7692f},
      {13, 164.9393f, 8.1040f, 6.1538f, 27.6923f},   {13, 28.5235f, -41.1267f, 21.5385f, 30.7692f},
      {13, 50.3356f, -34.9729f, 21.5385f, 30.7692f}, {32, -75.6376f, 8.1040f, 33.7500f, 26.2500f},
      {32, -40.4111f, 0.6040f, 17.5000f, 27.5000f},  {32, -17.3490f, 3.1040f, 6.2500f, 10.0000f},
      {32, 4.4966f, 8.1040f, 17.5000f, 26.2500f},    {32, 23.6409f, 8.1040f, 17.5000f, 26.2500f},
      {32, 42.8523f, 8.1040f, 23.7500f, 26.2500f},   {32, 68.8591f, 8.1040f, 17.5000f, 26.2500f},
      {32, 90.5705f, 8.1040f, 17.5000f, 26.2500f},   {32, 121.8876f, 8.1040f, 15.0000f, 26.2500f},
      {32, 141.2500f, 6.8540f, 18.7500f, 27.5000f},  {32, 166.8624f, 8.1040f, 3.7500f, 26.2500f},
      {32, 29.7735f, -39.3960f, 17.5000f, 27.5000f}, {32, 51.5856f, -33.1460f, 18.7500f, 28.7500f},
  };
  for (int px : {13, 32}) {
    auto baked = font->Bake(px);
    engine::TextRun run;
    run.text = "Wg, LEVEL 10! q\xC3\xA9";
    const auto got = LayoutText(*font, *baked, {run}, engine::Color::White(), {-100, -20, 300, 40}, 40,
                                engine::TextAlignment::Center);
    std::vector<Box> expected;
    for (const auto& b : want)
      if (b.px == px) expected.push_back(b);
    ASSERT_EQ(got.size(), expected.size()) << px << " px";
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].box.x, expected[i].x, 1e-3f) << px << " px, glyph " << i;
      EXPECT_NEAR(got[i].box.y, expected[i].y, 1e-3f) << px << " px, glyph " << i;
      EXPECT_NEAR(got[i].box.width, expected[i].w, 1e-3f) << px << " px, glyph " << i;
      EXPECT_NEAR(got[i].box.height, expected[i].h, 1e-3f) << px << " px, glyph " << i;
    }
  }
}

}  // namespace
}  // namespace backends_test
