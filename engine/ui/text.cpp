/*
 * Turns a label's source string into runs of uniformly styled text and caches them. Changing the
 * text or the rich-text switch, or loading fields, clears a validity flag; Runs() parses again
 * when next asked, and PlainText() goes through it. The parser is one left-to-right scan that
 * gathers characters under the current style and closes a run when a tag is about to change that
 * style.
 */
#include "engine/ui/text.h"

#include <cctype>

namespace engine {
namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr NamedColor kColorNames[] = {
    {"black", {0, 0, 0, 1}},        {"white", {1, 1, 1, 1}},        {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},       {"orange", {1, 0.647f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}},
    {"cyan", {0, 1, 1, 1}},         {"aqua", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},
    {"fuchsia", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"maroon", {0.5f, 0, 0, 1}}, {"navy", {0, 0, 0.5f, 1}},
    {"teal", {0, 0.5f, 0.5f, 1}},   {"olive", {0.5f, 0.5f, 0, 1}},  {"silver", {0.75f, 0.75f, 0.75f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}}, {"darkblue", {0, 0, 0.627f, 1}},
};

// Returns -1 for a non-hex character, which makes the colour parser reject the whole value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char cast is needed because std::tolower is undefined for negative values, which
  // non-ASCII bytes give where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Unquote(std::string_view v) {
  // The size check stops a lone quote from matching itself as both ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

struct Style {
  std::optional<Color> color;
  bool bold = false;
  bool italic = false;
};

}  // namespace

std::optional<Color> Text::ParseTagColor(std::string_view value) {
  value = Unquote(value);
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    int digits[8] = {};
    for (size_t i = 0; i < hex.size(); ++i)
      if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    // Alpha stays 1 unless the value has a fourth component.
    float ch[4] = {1, 1, 1, 1};
    if (hex.size() <= 4) {
      // Multiplying by 17 doubles the digit: f gives 255, and 8 gives 136, the same as 88.
      for (size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<float>(digits[i] * 17) / 255.0f;
    } else {
      for (size_t i = 0; i < hex.size() / 2; ++i) ch[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
  }
  std::string name = Lower(value);
  for (const auto& n : kColorNames)
    if (n.name == name) return n.color;
  return std::nullopt;
}

std::vector<TextRun> Text::ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  ParseRichText(text, runs);
  return runs;
}

void Text::ParseRichText(std::string_view text, std::vector<TextRun>& runs) {
  std::vector<Style> colorStack;  // each open colour tag remembers the style before it
  Style style;
  int boldDepth = 0, italicDepth = 0;
  std::string current;
  size_t used = 0;  // runs[0, used) hold this text's runs; the rest are kept for their storage

  // Must run before the style changes, since it stamps the pending characters with the style in
  // force. Equal neighbours are merged, so a bold tag closed as soon as it opens does not split
  // the text around it.
  auto flush = [&] {
    if (current.empty()) return;
    if (used > 0 && runs[used - 1].color == style.color && runs[used - 1].bold == style.bold &&
        runs[used - 1].italic == style.italic) {
      runs[used - 1].text += current;
    } else {
      if (used == runs.size()) runs.emplace_back();
      TextRun& r = runs[used++];
      // Every field is overwritten because a reused run still holds values from the previous
      // parse.
      r.text.assign(current);
      r.color = style.color;
      r.bold = style.bold;
      r.italic = style.italic;
    }
    current.clear();
  };

  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    size_t close = c == '<' ? text.find('>', i + 1) : std::string_view::npos;
    // An opening bracket with no closing one after it is ordinary text.
    if (close == std::string_view::npos) {
      current += c;
      ++i;
      continue;
    }
    std::string_view tag = text.substr(i + 1, close - i - 1);
    std::string lower = Lower(tag);
    bool known = true;
    if (lower.rfind("color=", 0) == 0) {
      auto col = ParseTagColor(tag.substr(6));
      if (col) {
        flush();
        colorStack.push_back(style);
        style.color = *col;
      } else {
        known = false;
      }
    } else if (lower == "/color") {
      flush();
      if (!colorStack.empty()) {
        // Only the colour comes back from the saved style; bold and italic follow their own
        // depths, so overlapping tags do not disturb each other.
        style.color = colorStack.back().color;
        colorStack.pop_back();
      }
    } else if (lower == "b" || lower == "/b") {
      flush();
      // Nested tags stay bold until the outermost closes. Stopping at zero keeps a stray closing
      // tag from cancelling the next opening one.
      boldDepth = lower == "b" ? boldDepth + 1 : (boldDepth > 0 ? boldDepth - 1 : 0);
      style.bold = boldDepth > 0;
    } else if (lower == "i" || lower == "/i") {
      flush();
      italicDepth = lower == "i" ? italicDepth + 1 : (italicDepth > 0 ? italicDepth - 1 : 0);
      style.italic = italicDepth > 0;
    } else if (lower == "u" || lower == "/u" || lower == "s" || lower == "/s" || lower == "/size" || lower.rfind("size=", 0) == 0) {
      // Understood but not carried in runs: the tag disappears from the text.
    } else {
      known = false;
    }
    if (known) {
      i = close + 1;
    } else {
      // Emits only the bracket and rescans from the next character. A less-than sign ahead of a
      // bold tag first pairs with that tag's end, yet the bold tag is still found.
      current += c;
      ++i;
    }
  }
  flush();
  // Cuts off runs left from a longer earlier parse, which would otherwise trail the new text.
  runs.resize(used);
}

void Text::SetText(std::string text) {
  // Unchanged text keeps the parsed runs and reports no UI change.
  if (text == text_) return;
  text_ = std::move(text);
  runsValid_ = false;
  NoteUiMove();
}

void Text::SetRichText(bool on) {
  richText_ = on;
  runsValid_ = false;
}

void Text::SetFontSizeRange(float min, float max) {
  // The minimum is settled first because the maximum is raised to it: (40, 20) becomes 40 and 40.
  fontSizeMin_ = min < 1 ? 1 : min;
  fontSizeMax_ = max < fontSizeMin_ ? fontSizeMin_ : max;
}

// The reference is to the cache, whose contents are rewritten by the first call after a change.
const std::vector<TextRun>& Text::Runs() const {
  if (!runsValid_) {
    if (richText_) {
      ParseRichText(text_, runs_);
    } else if (text_.empty()) {
      runs_.clear();
    } else {
      runs_.resize(1);
      runs_[0].text.assign(text_);
      runs_[0].color.reset();
      runs_[0].bold = runs_[0].italic = false;
    }
    runsValid_ = true;
  }
  return runs_;
}

std::string Text::PlainText() const {
  std::string out;
  for (const auto& r : Runs()) out += r.text;
  return out;
}

void Text::Fields(FieldArchive& a) {
  Graphic::Fields(a);
  a("text", text_);
  a("fontSize", fontSize_);
  a("autoSize", autoSize_);
  a("fontSizeMin", fontSizeMin_);
  a("fontSizeMax", fontSizeMax_);
  a("alignment", alignment_);
  a("richText", richText_);
  if (a.Reading()) {
    // Reading bypassed the setters, so their limits are applied here.
    SetFontSize(fontSize_);
    SetFontSizeRange(fontSizeMin_, fontSizeMax_);
    runsValid_ = false;
  }
}

}  // namespace engine
