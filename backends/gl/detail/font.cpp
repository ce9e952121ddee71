#include "backends/gl/detail/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace backends::gl::detail {

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read font " + file.string();
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (font->data_.empty() || offset < 0 || !stbtt_InitFont(&font->info_, font->data_.data(), offset)) {
    if (error) *error = "not a TrueType font: " + file.string();
    return nullptr;
  }
  stbtt_GetFontVMetrics(&font->info_, &font->ascent_, &font->descent_, &font->lineGap_);
  return font;
}

std::unique_ptr<BakedFont> Font::Bake(int pixelSize) const {
  auto baked = std::make_unique<BakedFont>();
  baked->pixelSize = std::clamp(pixelSize, 4, 256);
  baked->chars.resize(kCodepointCount);
  // Grow the atlas until every glyph fits (stb returns a negative count when it ran out).
  for (int side = 256;; side *= 2) {
    baked->width = baked->height = side;
    baked->coverage.assign(static_cast<size_t>(side) * side, 0);
    const int r = stbtt_BakeFontBitmap(data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0),
                                       static_cast<float>(baked->pixelSize), baked->coverage.data(), side, side,
                                       kFirstCodepoint, kCodepointCount, baked->chars.data());
    if (r > 0 || side >= 8192) break;
  }
  return baked;
}

float Font::Advance(uint32_t codepoint, float pixelSize) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&info_, static_cast<int>(Drawable(codepoint)), &advance, &bearing);
  return static_cast<float>(advance) * Scale(pixelSize);
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    size_t extra = 0;
    uint32_t cp = c;
    if (c >= 0x80) {
      if ((c >> 5) == 0x6) extra = 1, cp = c & 0x1F;
      else if ((c >> 4) == 0xE) extra = 2, cp = c & 0x0F;
      else if ((c >> 3) == 0x1E) extra = 3, cp = c & 0x07;
      else extra = n;  // a stray continuation or invalid lead byte
    }
    bool ok = i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace backends::gl::detail
