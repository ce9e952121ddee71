#pragma once
// A TrueType font (stb_truetype): measuring text and baking glyph atlases for a pixel size.

#include <stb_truetype.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace backends::gl::detail {

/// Codepoints baked into atlases: printable ASCII and Latin-1. Others draw as '?'.
inline constexpr int kFirstCodepoint = 32;
inline constexpr int kCodepointCount = 224;

/// One-channel glyph atlas for one pixel size.
struct BakedFont {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  ///< width × height, top row first
  std::vector<stbtt_bakedchar> chars;
};

class Font {
 public:
  /// Reads a .ttf file; nullptr with `error` set when it cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string* error = nullptr);

  /// The atlas for glyphs `pixelSize` high (clamped to 4..256).
  std::unique_ptr<BakedFont> Bake(int pixelSize) const;
  /// Horizontal advance of a codepoint at `pixelSize`, in pixels.
  float Advance(uint32_t codepoint, float pixelSize) const;
  /// Distance from the baseline up to the top of the tallest glyph, in pixels.
  float Ascent(float pixelSize) const { return static_cast<float>(ascent_) * Scale(pixelSize); }
  /// Distance from the baseline down to the lowest glyph (positive), in pixels.
  float Descent(float pixelSize) const { return static_cast<float>(-descent_) * Scale(pixelSize); }
  /// Baseline-to-baseline distance, in pixels.
  float LineHeight(float pixelSize) const {
    return static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(pixelSize);
  }
  /// The codepoint drawn for `codepoint` (itself when baked, else '?').
  static uint32_t Drawable(uint32_t codepoint) {
    return codepoint >= kFirstCodepoint && codepoint < kFirstCodepoint + kCodepointCount ? codepoint : '?';
  }

 private:
  float Scale(float pixelSize) const { return stbtt_ScaleForPixelHeight(&info_, pixelSize); }

  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

/// The codepoints of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace backends::gl::detail
