#pragma once
// Text labels with rich-text colour tags: "<color=#FF0000>red</color> and <color=blue>blue</color>".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/named_enum.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment {
  TopLeft = 0, Top = 1, TopRight = 2,
  Left = 3, Center = 4, Right = 5,
  BottomLeft = 6, Bottom = 7, BottomRight = 8,
};
inline constexpr EnumName<TextAlignment> kTextAlignmentNames[] = {
    {TextAlignment::TopLeft, "top-left"},       {TextAlignment::Top, "top"},       {TextAlignment::TopRight, "top-right"},
    {TextAlignment::Left, "left"},              {TextAlignment::Center, "center"}, {TextAlignment::Right, "right"},
    {TextAlignment::BottomLeft, "bottom-left"}, {TextAlignment::Bottom, "bottom"}, {TextAlignment::BottomRight, "bottom-right"},
    {TextAlignment::Center, "centre"}};
template <>
struct FieldCodec<TextAlignment> : NamedEnumCodec<TextAlignment, kTextAlignmentNames> {};

/// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  std::optional<Color> color;  ///< from a colour tag; empty = the label's own colour
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

/// Authored as {"type": "Text", "text": "LEVEL 1", "fontSize": 72, "alignment": "center"}.
class Text : public Graphic {
 public:
  /// Splits rich text into runs. Understood tags: <color=#RGB|#RRGGBB|#RRGGBBAA|name> … </color>
  /// (names: black, white, red, green, blue, yellow, orange, purple, cyan, magenta, grey, …;
  /// the value may be quoted), <b>, <i>, <u>, <s>, <size=…> and their closing tags (the last
  /// three are dropped from the runs). Anything else in angle brackets stays as text. Tags may
  /// nest; an unmatched closing tag is dropped; empty runs are left out.
  static std::vector<TextRun> ParseRichText(std::string_view text);
  /// The same into `out`, replacing what it held; its runs' storage is reused.
  static void ParseRichText(std::string_view text, std::vector<TextRun>& out);
  /// A colour name or "#…" value as colour tags take it; nullopt when not understood.
  static std::optional<Color> ParseTagColor(std::string_view value);

  /// The text as written, tags included.
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  /// Font size in canvas units (at least 1); with auto size, the largest size within
  /// [FontSizeMin, FontSizeMax] that fits is chosen by the drawing backend.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size < 1 ? 1 : size; }
  /// Fit the font size to the rectangle (see FontSize).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { autoSize_ = on; }
  float FontSizeMin() const { return fontSizeMin_; }
  float FontSizeMax() const { return fontSizeMax_; }
  void SetFontSizeRange(float min, float max);
  /// Where the text sits in its rectangle.
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }
  /// When off, tags are shown as written.
  bool RichText() const { return richText_; }
  void SetRichText(bool on);

  /// The text split into styled runs (one unstyled run without rich text).
  const std::vector<TextRun>& Runs() const;
  /// The text with its tags removed.
  std::string PlainText() const;

  void Fields(FieldArchive& a) override;

 private:
  std::string text_;
  float fontSize_ = 36;
  bool autoSize_ = false;
  float fontSizeMin_ = 18;
  float fontSizeMax_ = 72;
  TextAlignment alignment_ = TextAlignment::TopLeft;
  bool richText_ = true;
  // Parsed on demand and again after a change, into the same storage: a label whose text
  // changes during play (a counter) makes no new runs.
  mutable std::vector<TextRun> runs_;
  mutable bool runsValid_ = false;
};

}  // namespace engine
