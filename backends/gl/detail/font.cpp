/*
 * Reads a main face and its fallbacks through stb_truetype, resolves the baked ranges once into a
 * codepoint-sorted glyph list, and packs that list into one-channel atlases. A glyph's index in
 * the list is its slot, and baking stores packed characters under the same index, so measuring and
 * drawing agree on it at every pixel size. One slot past the list stands for codepoints no face
 * has. All sizes derive from the main face, to whose em size the fallbacks are scaled. The UTF-8
 * decoder needs no font and yields the codepoints the slot lookup takes.
 */
#include "backends/gl/detail/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace backends::gl::detail {

struct Font::Face {
  std::vector<unsigned char> data;  // stbtt_fontinfo points into it: never resized once read
  stbtt_fontinfo info{};
  int unitsPerEm = 0;
};

namespace {

// stbtt_packedchar keeps atlas coordinates in 16 bits; well below that, an atlas this large
// already means something is wrong with the sizes asked for.
constexpr int kMaxAtlasSide = 8192;

}  // namespace

std::unique_ptr<Font::Face> Font::ReadFace(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read font " + file.string();
    return nullptr;
  }
  auto face = std::make_unique<Font::Face>();
  face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file has no bytes for stb to look at, so it takes the same -1 that stb returns for
  // data it does not recognise.
  const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    if (error) *error = "not a TrueType font: " + file.string();
    return nullptr;
  }
  // The scale that maps one em to one pixel is 1 / unitsPerEm, so its reciprocal gives the units
  // back; rounding removes the float error (1/2048 gives 2048).
  face->unitsPerEm = static_cast<int>(std::lround(1.0f / stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f)));
  return face;
}

namespace {

// An outlined rectangle: what a codepoint no face has draws as, so that it shows as missing
// rather than as a plausible character.
void DrawBox(std::vector<uint8_t>& coverage, int stride, int x, int y, int w, int h, int thickness) {
  // No bounds are checked: the caller must have made room for the whole box. With w 3, h 4 and
  // thickness 1, only the middle column of rows 1 and 2 stays empty.
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const bool edge = row < thickness || row >= h - thickness || col < thickness || col >= w - thickness;
      if (edge) coverage[static_cast<size_t>(y + row) * static_cast<size_t>(stride) + static_cast<size_t>(x + col)] = 255;
    }
  }
}

}  // namespace

// Constructor and destructor are defined here because destroying `faces_` needs the complete Face,
// which the header only declares.
Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
  return Load(file, SiblingFallbacks(file), error);
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, const std::vector<std::filesystem::path>& fallbacks,
                                 std::string* error) {
  auto main = ReadFace(file, error);
  if (!main) return nullptr;
  std::unique_ptr<Font> font(new Font());
  stbtt_GetFontVMetrics(&main->info, &font->ascent_, &font->descent_, &font->lineGap_);
  int bearing = 0;
  // Glyph 0 is TrueType's missing-glyph shape; its advance becomes that of the replacement box. A
  // face that gives it no width gets half an em instead, 1024 for 2048 units.
  stbtt_GetGlyphHMetrics(&main->info, 0, &font->replacementAdvance_, &bearing);
  if (font->replacementAdvance_ <= 0) font->replacementAdvance_ = main->unitsPerEm / 2;
  font->faces_.push_back(std::move(main));
  for (const auto& path : fallbacks) {
    // Passing no error string keeps a failed fallback silent. Faces that fail leave no gap, so a
    // glyph's `face` indexes `faces_`, not `fallbacks`.
    if (auto face = ReadFace(path, nullptr)) font->faces_.push_back(std::move(face));
  }
  for (const auto& range : kBakedRanges) {
    for (uint32_t cp = range.first; cp <= range.last; ++cp) {
      // Faces are tried in order and the first hit ends the search, so a codepoint gets one entry
      // at most per range. Index 0 means the face lacks it; when all do, no entry is made and Slot
      // falls through to the box.
      for (uint32_t f = 0; f < font->faces_.size(); ++f) {
        const int index = stbtt_FindGlyphIndex(&font->faces_[f]->info, static_cast<int>(cp));
        if (index == 0) continue;
        font->glyphs_.push_back({cp, f, index});
        break;
      }
    }
  }
  // Slot's binary search relies on this order. The ranges as listed already ascend, so the sort
  // matters once one is added out of place.
  std::sort(font->glyphs_.begin(), font->glyphs_.end(),
            [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  return font;
}

std::vector<std::filesystem::path> Font::SiblingFallbacks(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> out;
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf"}) {
    if (file.filename() == name) continue;
    std::filesystem::path sibling = file.parent_path() / name;
    std::error_code ec;
    // The error_code overload makes a failed lookup count as an absent file instead of throwing.
    if (std::filesystem::is_regular_file(sibling, ec)) out.push_back(std::move(sibling));
  }
  return out;
}

// Pixel size here means ascent to descent, not the em: with ascent 1900 and descent -500, size 24
// gives 24 / 2400 = 0.01 pixels per unit.
float Font::Scale(float pixelSize) const { return stbtt_ScaleForPixelHeight(&faces_[0]->info, pixelSize); }

// With a main scale of 0.01 and 2048 units per em, the em is 20.48 pixels; a fallback of 1000
// units per em then gets 0.02048.
float Font::FaceScale(uint32_t face, float pixelSize) const {
  if (face == 0) return Scale(pixelSize);
  // Fallback glyphs keep the main face's em size, so a symbol sits with the text around it.
  return stbtt_ScaleForMappingEmToPixels(&faces_[face]->info,
                                         Scale(pixelSize) * static_cast<float>(faces_[0]->unitsPerEm));
}

// Binary search over the sorted glyphs; a miss returns the list's size, which is the box's index
// in an atlas.
size_t Font::Slot(uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                             [](const Glyph& g, uint32_t cp) { return g.codepoint < cp; });
  return it != glyphs_.end() && it->codepoint == codepoint ? static_cast<size_t>(it - glyphs_.begin())
                                                           : ReplacementSlot();
}

bool Font::Covers(uint32_t codepoint) const { return Slot(codepoint) != ReplacementSlot(); }

float Font::Advance(uint32_t codepoint, float pixelSize) const {
  const size_t slot = Slot(codepoint);
  if (slot == ReplacementSlot()) return static_cast<float>(replacementAdvance_) * Scale(pixelSize);
  const Glyph& g = glyphs_[slot];
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&faces_[g.face]->info, g.index, &advance, &bearing);
  return static_cast<float>(advance) * FaceScale(g.face, pixelSize);
}

std::unique_ptr<BakedFont> Font::Bake(int pixelSize) const {
  auto baked = std::make_unique<BakedFont>();
  const int px = std::clamp(pixelSize, 4, 256);
  baked->pixelSize = px;
  // The extra entry at the back is the replacement box, matching ReplacementSlot.
  baked->chars.assign(glyphs_.size() + 1, stbtt_packedchar{});

  // stb packs one face at a time: each face's codepoints, and the slots their glyphs go to.
  struct Job {
    std::vector<int> codepoints;
    std::vector<size_t> slots;
    std::vector<stbtt_packedchar> chars;
  };
  std::vector<Job> jobs(faces_.size());
  int64_t area = 0;
  int widest = 0;
  for (size_t slot = 0; slot < glyphs_.size(); ++slot) {
    const Glyph& g = glyphs_[slot];
    jobs[g.face].codepoints.push_back(static_cast<int>(g.codepoint));
    // Grouping by face loses the list order, so each job remembers where its results belong: if
    // slots 0 and 2 come from face 0 and slot 1 from face 1, job 0 holds {0, 2}.
    jobs[g.face].slots.push_back(slot);
    const float s = FaceScale(g.face, static_cast<float>(px));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&faces_[g.face]->info, g.index, s, s, &x0, &y0, &x1, &y1);
    // The extra pixel each way stands for the padding of 1 given to the packer.
    area += static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1);
    widest = std::max(widest, x1 - x0 + 1);
  }

  // The replacement box sits in a strip below the packed glyphs: about a capital's height, and
  // as wide as the main face's own missing-glyph advance allows.
  const float scale = Scale(static_cast<float>(px));
  const float boxAdvance = static_cast<float>(replacementAdvance_) * scale;
  const int boxW = std::max(3, static_cast<int>(std::lround(boxAdvance * 0.7f)));
  const int boxH = std::max(4, static_cast<int>(std::lround(static_cast<float>(ascent_) * scale * 0.72f)));
  // One blank row above the box and one below.
  const int strip = boxH + 2;

  // Start from the area the glyphs need with some slack, then grow until every glyph fits.
  // The width is a power of two; the height only what the rows need, in steps of 32.
  const int64_t need = area + area / 8;
  // For a need of 10000, 64 x 64 is too small and 128 x 128 is enough, so the width is 128; the
  // height starts at 10000 / 128 = 78, rounded up to 96.
  int width = 64;
  while (static_cast<int64_t>(width) * width < need && width < kMaxAtlasSide) width *= 2;
  while ((width < widest + 2 || width < boxW + 2) && width < kMaxAtlasSide) width *= 2;
  const auto roundUp = [](int64_t v) { return static_cast<int>(std::min<int64_t>((v + 31) / 32 * 32, kMaxAtlasSide)); };
  int height = roundUp(std::max<int64_t>(need / width, 32));
  for (;;) {
    baked->width = width;
    baked->height = height + strip;
    // Each attempt starts from a cleared buffer. The packer is told only `height`, so it cannot
    // place glyphs in the strip reserved beneath.
    baked->coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height + strip), 0);
    stbtt_pack_context pack{};
    if (!stbtt_PackBegin(&pack, baked->coverage.data(), width, height, width, 1, nullptr)) break;
    bool packedAll = true;
    for (uint32_t f = 0; f < jobs.size(); ++f) {
      Job& job = jobs[f];
      if (job.codepoints.empty()) continue;
      job.chars.assign(job.codepoints.size(), stbtt_packedchar{});
      stbtt_pack_range range{};
      // The main face by pixel height (as its metrics are); fallbacks by the same em size.
      range.font_size = f == 0 ? static_cast<float>(px) : -scale * static_cast<float>(faces_[0]->unitsPerEm);
      range.array_of_unicode_codepoints = job.codepoints.data();
      range.num_chars = static_cast<int>(job.codepoints.size());
      range.chardata_for_range = job.chars.data();
      if (!stbtt_PackFontRanges(&pack, faces_[f]->data.data(), 0, &range, 1)) packedAll = false;
    }
    stbtt_PackEnd(&pack);
    if (packedAll || (width >= kMaxAtlasSide && height >= kMaxAtlasSide)) break;
    // A quarter more, rounded up to a step, always grows the atlas: 96 becomes 120, then 128. The
    // width doubles only once the height has reached its limit, so the loop ends.
    if (height < kMaxAtlasSide) height = roundUp(height + height / 4);
    else width *= 2;
  }
  for (const Job& job : jobs) {
    for (size_t i = 0; i < job.chars.size(); ++i) baked->chars[job.slots[i]] = job.chars[i];
  }

  // The blank row keeps linear filtering at the box's top edge from picking up glyphs above it.
  const int boxY = height + 1;
  DrawBox(baked->coverage, width, 1, boxY, boxW, boxH, std::max(1, px / 16));
  stbtt_packedchar& box = baked->chars.back();
  box.x0 = 1;
  box.y0 = static_cast<unsigned short>(boxY);
  box.x1 = static_cast<unsigned short>(1 + boxW);
  box.y1 = static_cast<unsigned short>(boxY + boxH);
  // Centres the box in its advance: 14.4 wide with a box of 10 leaves 2.2 on each side. Offsets
  // run downwards from the baseline, so the negative `yoff` and zero `yoff2` stand the box on it.
  box.xoff = (boxAdvance - static_cast<float>(boxW)) * 0.5f;
  box.yoff = -static_cast<float>(boxH);
  box.xoff2 = box.xoff + static_cast<float>(boxW);
  box.yoff2 = 0;
  box.xadvance = boxAdvance;
  return baked;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  AppendUtf8(text, out);
  return out;
}

void AppendUtf8(const std::string& text, std::vector<uint32_t>& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    size_t extra = 0;
    // The lead byte gives the count of continuation bytes and the top bits; each of those adds six
    // more. C3 A9 starts as 3 with one extra, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = c;
    if (c >= 0x80) {
      if ((c >> 5) == 0x6) extra = 1, cp = c & 0x1F;
      else if ((c >> 4) == 0xE) extra = 2, cp = c & 0x0F;
      else if ((c >> 3) == 0x1E) extra = 3, cp = c & 0x07;
      else extra = n;  // a stray continuation or invalid lead byte
    }
    // Rejects a sequence cut off by the end of the text before reading past it; an invalid lead
    // byte set `extra` to n, so it fails here too.
    bool ok = i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Only one byte is skipped, so valid text after a broken sequence survives: E2 82 41 gives
    // U+FFFD twice, then 'A'.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
}

}  // namespace backends::gl::detail
