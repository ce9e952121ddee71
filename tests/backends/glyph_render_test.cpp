// Every character the assets' labels hold draws as itself through the GL renderer: each
// codepoint of every "text" value under assets/ is in the font's glyph set, and the symbols
// beyond ASCII come out on screen differently from "?" and from the replacement box.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "backends/gl/detail/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "window_fixture.h"

namespace backends_test {
namespace {

using backends::gl::detail::DecodeUtf8;
using backends::gl::detail::Font;

// Where each codepoint of the assets' "text" values first appears ("file: text").
std::map<uint32_t, std::string> AssetCodepoints(std::vector<std::string>* unreadable) {
  // The walk covers the whole tree and takes regular .json files. emplace leaves an existing key
  // alone, so a codepoint keeps the place it was first met, and the map hands codepoints back in
  // ascending order.
  std::map<uint32_t, std::string> out;
  const std::filesystem::path root = BOLT_ASSETS_DIR;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // The false argument turns parse exceptions off: a broken file comes back as a discarded
    // value, is listed in unreadable, and the walk goes on to the next file.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (doc.is_discarded()) {
      unreadable->push_back(name);
      continue;
    }
    // An explicit stack replaces recursion. It holds pointers into doc, so doc must stay alive and
    // unchanged until the stack is empty. The last node pushed is visited first, so the recorded
    // place need not be the first one in document order.
    std::vector<const nlohmann::json*> todo{&doc};
    while (!todo.empty()) {
      const nlohmann::json* node = todo.back();
      todo.pop_back();
      if (node->is_object()) {
        for (auto it = node->begin(); it != node->end(); ++it) {
          if (it.key() == "text" && it->is_string()) {
            // Codepoints come from the parsed runs, the text that gets laid out, while the
            // recorded place quotes the raw value so it can be searched for in the file.
            for (const auto& run : engine::Text::ParseRichText(it->get<std::string>()))
              for (uint32_t cp : DecodeUtf8(run.text)) out.emplace(cp, name + ": " + it->get<std::string>());
          }
          // Members are pushed whatever their key or type, so a "text" key holding an object is
          // still searched. Strings and numbers fall through both branches when popped.
          todo.push_back(&*it);
        }
      } else if (node->is_array()) {
        for (const auto& item : *node) todo.push_back(&item);
      }
    }
  }
  return out;
}

// Encodes one codepoint so that Draw can show it alone; cp must be a valid Unicode codepoint. The
// lead byte carries the top bits and each later byte six more: 0x21BB gives E2 (0x21BB >> 12 is
// 2), 86 (middle bits 6) and BB (low bits 0x3B).
std::string Utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6)), s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12)), s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Four bytes from 0x10000 up: 0x1F600 becomes F0 9F 98 80.
    s += static_cast<char>(0xF0 | (cp >> 18)), s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Puts one white label on a black canvas, so a frame reduces to a mask of lit pixels and two texts
// can be compared by counting where their masks differ.
class GlyphRenderTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the scene
    // would be built on a fixture that was never set up.
    if (IsSkipped()) return;
    auto* canvas = world().CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::Canvas>();
    auto* background = world().CreateObject("Background", nullptr, true);
    background->transform().SetParent(&canvas->transform(), false);
    // Anchors at opposite corners with no size delta stretch the image over the canvas, so what
    // lights a pixel is the label and not whatever lies behind it.
    background->rectTransform()->SetAnchorMin({0, 0});
    background->rectTransform()->SetAnchorMax({1, 1});
    background->rectTransform()->SetSizeDelta({0, 0});
    background->AddComponent<engine::Image>()->SetColor(engine::Color::Black());
    auto* go = world().CreateObject("Label", nullptr, true);
    go->transform().SetParent(&canvas->transform(), false);
    auto* rt = go->rectTransform();
    rt->SetAnchorMin({0, 0.5f});
    rt->SetAnchorMax({1, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    // The anchors span the full width at mid-height, so x is relative to the canvas width and y is
    // absolute: the label is as wide as the canvas and 180 high, room for one line at font size
    // 120.
    rt->SetSizeDelta({0, 180});
    label_ = go->AddComponent<engine::Text>();
    label_->SetColor(engine::Color::White());
    label_->SetFontSize(120);
    label_->SetAlignment(engine::TextAlignment::Center);
  }
  // The lit pixels of one frame showing `text`.
  std::vector<bool> Draw(const std::string& text) {
    label_->SetText(text);
    // The new text has to go through a frame before the pixels are read back.
    engine_->Step();
    std::vector<bool> lit(static_cast<size_t>(kWidth) * kHeight);
    // Reading red alone is enough for white on black. Edge pixels at half brightness or less count
    // as unlit.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) lit[static_cast<size_t>(y) * kWidth + x] = renderer_->PixelAt(x, y).r > 0.5f;
    return lit;
  }
  static int Count(const std::vector<bool>& v) { return static_cast<int>(std::count(v.begin(), v.end(), true)); }
  // Both masks must have the same size, which holds for results of Draw: each has kWidth * kHeight
  // entries.
  static int Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  engine::Text* label_ = nullptr;
};

TEST_F(GlyphRenderTest, EveryCodepointTheAssetsUseIsDrawable) {
  std::vector<std::string> unreadable;
  const auto codepoints = AssetCodepoints(&unreadable);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(unreadable.empty()) << "not JSON: " << unreadable.front();
  // With an empty map the loops below would check next to nothing and still pass, so a common
  // letter must have been found first.
  ASSERT_TRUE(codepoints.count('L')) << "no label text found under " << BOLT_ASSETS_DIR;
  auto font = Font::Load(backends::gl::RendererOptions{}.fontFile);
  ASSERT_TRUE(font);
  for (const auto& [cp, where] : codepoints) {
    if (cp == '\n') continue;  // breaks the line, draws nothing
    EXPECT_TRUE(font->Covers(cp)) << "U+" << std::hex << cp << " has no glyph (" << where << ")";
  }

  // On screen, each symbol beyond ASCII is neither the "?" it used to be nor the box.
  const auto question = Draw("?"), box = Draw("\xE4\xB8\xAD");
  // Both references must have ink and differ from each other, or the comparisons below would prove
  // nothing.
  ASSERT_GT(Count(question), 100);
  ASSERT_GT(Count(box), 100);
  ASSERT_GT(Differing(question, box), 100) << "the replacement box looks like '?'";
  // The seeded symbol keeps the loop from being empty when the assets hold nothing beyond ASCII.
  std::set<uint32_t> symbols{0x21BB};  // ↻ on the restart button, whatever the assets say today
  for (const auto& [cp, where] : codepoints)
    if (cp > 0x7F) symbols.insert(cp);
  for (uint32_t cp : symbols) {
    const auto lit = Draw(Utf8(cp));
    EXPECT_GT(Count(lit), 100) << "U+" << std::hex << cp << " draws almost nothing";
    // The limit grows with the symbol's own ink: one with 400 lit pixels must differ from the
    // reference in more than 100. The same glyph drawn twice would differ in none.
    EXPECT_GT(Differing(lit, question), Count(lit) / 4) << "U+" << std::hex << cp << " draws like '?'";
    EXPECT_GT(Differing(lit, box), Count(lit) / 4) << "U+" << std::hex << cp << " draws as the box";
  }
}

// A label's glyphs are kept between frames: each change that alters them must still show.
TEST_F(GlyphRenderTest, AKeptLayoutFollowsEveryChangeOfItsLabel) {
  const auto first = Draw("HI");
  ASSERT_GT(Count(first), 100);
  EXPECT_EQ(Differing(first, Draw("HI")), 0) << "an unchanged label draws the same";
  struct Case {
    const char* name;
    std::function<void(engine::Text&)> change;
  } cases[] = {
      {"smaller font", [](engine::Text& t) { t.SetFontSize(60); }},
      {"moved", [](engine::Text& t) { t.gameObject().rectTransform()->SetAnchoredPosition({0, 60}); }},
      {"narrower rectangle", [](engine::Text& t) { t.gameObject().rectTransform()->SetSizeDelta({-120, 180}); t.SetAlignment(engine::TextAlignment::Left); }},
      {"aligned left", [](engine::Text& t) { t.SetAlignment(engine::TextAlignment::Left); }},
  };
  // Each case starts from the state that first was drawn in, and the redraw after the reset checks
  // that undoing a change shows too. The reset repeats the values from SetUp, so a case that
  // alters another property must have it restored here as well.
  for (const auto& c : cases) {
    c.change(*label_);
    EXPECT_GT(Differing(first, Draw("HI")), 50) << c.name;
    label_->SetFontSize(120);
    label_->SetAlignment(engine::TextAlignment::Center);
    label_->gameObject().rectTransform()->SetAnchoredPosition({0, 0});
    label_->gameObject().rectTransform()->SetSizeDelta({0, 180});
    EXPECT_EQ(Differing(first, Draw("HI")), 0) << c.name << ", undone";
  }
  // This comes last because the colour is not put back. Glyphs kept with their old white would
  // still light pixels.
  label_->SetColor(engine::Color{0, 0, 1, 1});  // no red left to light the pixels read
  EXPECT_EQ(Count(Draw("HI")), 0) << "a new colour";
}

}  // namespace
}  // namespace backends_test
