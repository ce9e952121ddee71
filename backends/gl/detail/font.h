#pragma once
// A TrueType font (stb_truetype) with optional fallback faces: measuring text and packing
// glyph atlases for a pixel size. Every atlas holds the same set of glyphs (the baked ranges
// below, from whichever face has each one first) plus a replacement box, drawn for any
// codepoint no face has.

#include <stb_truetype.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace backends::gl::detail {

/// An inclusive range of codepoints.
struct CodepointRange {
  uint32_t first, last;
};

/// Codepoints baked into every atlas. The UI's labels and buttons draw from these; a codepoint
/// outside them, or one no face has, draws as the replacement box.
inline constexpr CodepointRange kBakedRanges[] = {
    {0x0020, 0x00FF},  // ASCII and Latin-1 (× among them)
    {0x2010, 0x2027},  // dashes, quotes, •, …
    {0x2030, 0x203A},  // ‰, primes, ‹ ›
    {0x20AC, 0x20AC},  // €
    {0x2122, 0x2122},  // ™
    {0x2190, 0x21FF},  // arrows (↻ on the restart button)
    {0x25A0, 0x25A1},  // ■ □
    {0x25B2, 0x25B3},  // ▲ △
    {0x25B6, 0x25B7},  // ▶ ▷
    {0x25BC, 0x25BD},  // ▼ ▽
    {0x25C0, 0x25C1},  // ◀ ◁
    {0x25CB, 0x25CB},  // ○
    {0x25CF, 0x25CF},  // ●
    {0x2605, 0x2606},  // ★ ☆
    {0x2610, 0x2612},  // ☐ ☑ ☒
    {0x2660, 0x266F},  // card suits, ♪ ♫ ♬, ♭ ♮ ♯
    {0x2713, 0x2718},  // ✓ ✔ ✕ ✖ ✗ ✘
    {0x27F2, 0x27F3},  // ⟲ ⟳
    {0xFFFD, 0xFFFD},  // the decoder's mark for malformed UTF-8
};

/// One-channel glyph atlas for one pixel size.
struct BakedFont {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  ///< width × height, top row first
  /// Indexed by `Font::Slot`: one per covered codepoint, the replacement box last.
  std::vector<stbtt_packedchar> chars;
};

class Font {
 public:
  /// Reads a .ttf file, with the DejaVu faces found beside it as fallbacks; nullptr with `error`
  /// set when the main file cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string* error = nullptr);
  /// Reads `file` and then `fallbacks` in order; a glyph comes from the first face that has it.
  /// A fallback that cannot be read is left out; only the main file failing is an error.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file,
                                    const std::vector<std::filesystem::path>& fallbacks, std::string* error);
  /// The DejaVu sibling faces present in the folder of `file` (not `file` itself).
  static std::vector<std::filesystem::path> SiblingFallbacks(const std::filesystem::path& file);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The atlas for glyphs `pixelSize` high (clamped to 4..256).
  std::unique_ptr<BakedFont> Bake(int pixelSize) const;
  /// Horizontal advance of a codepoint at `pixelSize`, in pixels (the box's for an uncovered one).
  float Advance(uint32_t codepoint, float pixelSize) const;
  /// Distance from the baseline up to the top of the tallest glyph, in pixels.
  float Ascent(float pixelSize) const { return static_cast<float>(ascent_) * Scale(pixelSize); }
  /// Distance from the baseline down to the lowest glyph (positive), in pixels.
  float Descent(float pixelSize) const { return static_cast<float>(-descent_) * Scale(pixelSize); }
  /// Baseline-to-baseline distance, in pixels.
  float LineHeight(float pixelSize) const {
    return static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(pixelSize);
  }
  /// Whether `codepoint` draws as its own glyph; false means it draws as the replacement box.
  bool Covers(uint32_t codepoint) const;
  /// Index into `BakedFont::chars` of what `codepoint` draws as.
  size_t Slot(uint32_t codepoint) const;
  /// The slot of the replacement box (after every covered codepoint's).
  size_t ReplacementSlot() const { return glyphs_.size(); }
  /// Number of faces read (the main one first).
  size_t FaceCount() const { return faces_.size(); }

 private:
  struct Face;
  struct Glyph {
    uint32_t codepoint;
    uint32_t face;
    int index;  ///< glyph index in its face
  };
  Font();
  static std::unique_ptr<Face> ReadFace(const std::filesystem::path& file, std::string* error);
  float Scale(float pixelSize) const;
  float FaceScale(uint32_t face, float pixelSize) const;

  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<Glyph> glyphs_;  ///< sorted by codepoint
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int replacementAdvance_ = 0;  ///< in the main face's units
};

/// The codepoints of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);
/// DecodeUtf8, appended to `out` (whose capacity is reused).
void AppendUtf8(const std::string& text, std::vector<uint32_t>& out);

}  // namespace backends::gl::detail
