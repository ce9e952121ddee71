// UI widgets: rich-text labels, image fill amounts, per-graphic materials, the UI particle
// emitter, and building a whole screen from a scene file.

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particle_emitter.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::Text;
using engine::TextRun;

TEST(RichText, ColourTagsBecomeRuns) {
  // The same colour as #FFD040 in the table: D0 is 208 and 40 is 64, each divided by 255.
  const Color gold(1, 208.0f / 255, 64.0f / 255, 1);
  // Each case pairs a text with its exact runs. Closing a nested colour returns to the enclosing
  // one, so "c" in the fifth case is red again. Size and underline tags vanish without splitting
  // the text, giving the single run "bigunder". A colour that can't be read leaves its opening tag
  // as literal text, yet the closing tag is still dropped. Short hex doubles each digit, so #00F
  // is pure blue, and an eighth-digit pair is alpha: 80 gives 128/255.
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{"plain", std::nullopt}}},
      {"", {}},
      {"LEVEL <color=#FFD040>12</color>", {{"LEVEL ", std::nullopt}, {"12", gold}}},
      {"<color=red>a</color><color=\"#00F\">b</color>c", {{"a", Color(1, 0, 0, 1)}, {"b", Color(0, 0, 1, 1)}, {"c", std::nullopt}}},
      {"<color=red>a<color=blue>b</color>c</color>", {{"a", Color(1, 0, 0, 1)}, {"b", Color(0, 0, 1, 1)}, {"c", Color(1, 0, 0, 1)}}},
      {"<COLOR=#FF000080>half</COLOR>", {{"half", Color(1, 0, 0, 128.0f / 255)}}},
      {"<b>bold</b> <i>it</i>", {{"bold", std::nullopt, true, false}, {" ", std::nullopt}, {"it", std::nullopt, false, true}}},
      {"<size=40>big</size><u>under</u>", {{"bigunder", std::nullopt}}},
      {"a < b > c", {{"a < b > c", std::nullopt}}},
      {"<color=notacolour>x</color>", {{"<color=notacolour>x", std::nullopt}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x", std::nullopt}}},
      {"stray</color> end", {{"stray end", std::nullopt}}},
      {"open <color=red", {{"open <color=red", std::nullopt}}},
      {"<color=red>unclosed", {{"unclosed", Color(1, 0, 0, 1)}}},
      {"<color=red></color>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Text::ParseRichText(c.text), c.runs) << c.text;

  // One label taking every text in turn (and back) reuses its runs: nothing of the text before
  // (a colour, a style, a longer run's tail, extra runs) may stay.
  Text label;
  // The second pass walks the table backwards, so each text is set after both of its neighbours,
  // and the last one is set twice in a row at the turn. For example, the empty text follows
  // "plain" in one pass and the gold label in the other.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto& c = cases[pass == 0 ? i : std::size(cases) - 1 - i];
      label.SetText(c.text);
      EXPECT_EQ(label.Runs(), c.runs) << c.text << " (pass " << pass << ")";
    }
  }
}

TEST(RichText, PlainTextDropsTagsUnlessRichTextIsOff) {
  Text label;
  label.SetText("<color=#FF0000>Not enough</color> money");
  EXPECT_EQ(label.PlainText(), "Not enough money");
  // Switching the flag alone must change the result, with no new SetText call; the raw text, tags
  // included, then forms one run.
  label.SetRichText(false);
  EXPECT_EQ(label.PlainText(), "<color=#FF0000>Not enough</color> money");
  ASSERT_EQ(label.Runs().size(), 1u);
  label.SetRichText(true);
  label.SetText("X3");
  EXPECT_EQ(label.PlainText(), "X3") << "a new text is parsed again";
}

class WidgetTest : public ui_test::UITest {};

TEST_F(WidgetTest, FillAmountsStayWithinZeroAndOne) {
  auto* image = MakeElement("Bar", nullptr)->AddComponent<engine::Image>();
  // Values outside the range are clamped when read back, so -1 gives 0 and 1.7 gives 1, while both
  // end points pass through unchanged.
  for (auto [set, want] : {std::pair{0.3f, 0.3f}, {-1.0f, 0.0f}, {1.7f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}}) {
    image->SetFillAmount(set);
    EXPECT_FLOAT_EQ(image->FillAmount(), want) << set;
  }
}

TEST_F(WidgetTest, AGraphicsOwnMaterialLeavesTheSharedOneAlone) {
  auto* ring = engine::Resources::Load<engine::Material>("Materials/Ring");
  ASSERT_NE(ring, nullptr);
  auto* a = MakeElement("A", nullptr)->AddComponent<engine::RawImage>();
  auto* b = MakeElement("B", nullptr)->AddComponent<engine::RawImage>();
  a->SetMaterial(ring);
  b->SetMaterial(ring);
  // The first call gives the graphic a private copy of its material; later calls return that same
  // copy, so repeated use doesn't pile up materials or lose values already set.
  engine::Material* own = a->MaterialInstance();
  EXPECT_NE(own, ring);
  EXPECT_EQ(a->MaterialInstance(), own);
  own->SetFloat("_R", 0.5f);
  // The write of 0.5 went to the copy only: the shared material still reads 0, and the second
  // graphic still points at it.
  EXPECT_EQ(ring->GetFloat("_R"), 0.0f);
  EXPECT_EQ(b->GetMaterial(), ring);

  // A copy of the object gets a copy of its own.
  auto* clone = engine::Instantiate(*a);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->GetMaterial(), own);
  // The clone's material is a separate object but carries over the 0.5 set on the source's
  // instance.
  EXPECT_FLOAT_EQ(clone->GetMaterial()->GetFloat("_R"), 0.5f);

  auto* none = MakeElement("C", nullptr)->AddComponent<engine::Image>();
  // With no material assigned there is nothing to copy, so the result is null. The overload taking
  // a unique_ptr receives ownership and returns a usable pointer to the material.
  EXPECT_EQ(none->MaterialInstance(), nullptr);
  EXPECT_NE(none->SetMaterial(std::make_unique<engine::Material>(*ring)), nullptr);
}

TEST_F(WidgetTest, UIParticleBurstsCountAndFade) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* emitter = MakeElement("Sparkle", &canvas->transform())->AddComponent<engine::UIParticleEmitter>();
  emitter->SetLifetime(0.1f);
  emitter->SetMaxParticles(30);
  emitter->Burst(12);
  emitter->Play();  // the authored 10
  // The explicit burst of 12 and the authored 10 add up, because a new burst doesn't replace live
  // particles.
  EXPECT_EQ(emitter->ParticleCount(), 22);
  // Only 8 of these 20 fit under the cap of 30. The emitted total counts particles really created,
  // 12 + 10 + 8 = 30, and a burst that fits in part still counts as played.
  emitter->Burst(20);
  EXPECT_EQ(emitter->ParticleCount(), 30) << "the cap holds";
  EXPECT_EQ(emitter->EmittedCount(), 30);
  EXPECT_EQ(emitter->BurstsPlayed(), 3);
  // A negative count and a burst into a full emitter both create nothing, so neither raises the
  // number of bursts played.
  emitter->Burst(-4);
  emitter->Burst(5);  // nothing fits
  EXPECT_EQ(emitter->BurstsPlayed(), 3);
  EXPECT_TRUE(emitter->IsPlaying());
  // Six steps outlast the 0.1 lifetime, so the emitter empties and stops playing by itself; the
  // emitted total is a running sum and doesn't fall.
  Step(6);
  EXPECT_EQ(emitter->ParticleCount(), 0);
  EXPECT_FALSE(emitter->IsPlaying());
  EXPECT_EQ(emitter->EmittedCount(), 30);
}

TEST_F(WidgetTest, AScreenLoadsFromASceneFile) {
  std::string error;
  ASSERT_TRUE(Eng().Scenes().LoadNow("Hud", engine::LoadSceneMode::Single, &error)) << error;
  auto* bar = World().FindObjectByName("Bar")->GetComponent<engine::Image>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Type(), engine::ImageType::Filled);
  EXPECT_EQ(bar->FillMethod(), engine::ImageFillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
  EXPECT_EQ(bar->GetMaterial(), engine::Resources::Load<engine::Material>("Materials/Ring"));
  // Matching the height: scale 4872 / 2436 = 2; the bar hangs 100 units below the top.
  engine::Rect r = engine::ui::GetWorldRect(*bar->rectTransform());
  // World y grows upwards, so 100 units at scale 2 put the bar's top edge 200 pixels under 4872,
  // at 4672. The width of 1200 pixels is likewise 600 units.
  EXPECT_NEAR(r.yMax(), 4872 - 200, 1e-2f);
  EXPECT_NEAR(r.width, 1200, 1e-2f);

  auto* label = World().FindObjectByName("Label")->GetComponent<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->PlainText(), "LEVEL 12");
  EXPECT_EQ(label->Alignment(), engine::TextAlignment::Center);
  EXPECT_FALSE(label->RaycastTarget());

  auto* cont = World().FindObjectByName("Continue");
  auto* button = cont->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  // The button's target is the graphic on its own object.
  EXPECT_EQ(button->TargetGraphic(), cont->GetComponent<engine::Graphic>());
  auto* tap = World().FindObjectByName("TapArea");
  ASSERT_NE(tap->GetComponent<engine::EventTrigger>(), nullptr);
  EXPECT_EQ(tap->GetComponent<engine::RawImage>()->UVRect(), (engine::Rect{0, 0, 0.5f, 0.5f}));
  EXPECT_EQ(tap->GetComponent<engine::UIParticleEmitter>()->BurstCount(), 12);

  // The full-screen tap area comes later in the hierarchy, so it is on top and takes the press;
  // once it stops catching the pointer the continue button below gets the click.
  int clicks = 0, taps = 0;
  // Both callbacks capture these local counters by reference, so they may fire only while this
  // test body runs.
  button->onClick.Add([&] { ++clicks; });
  engine::EventTriggerEntry entry;
  entry.eventID = engine::EventTriggerType::PointerDown;
  entry.callback.Add([&](engine::PointerEventData&) { ++taps; });
  tap->GetComponent<engine::EventTrigger>()->triggers.push_back(std::move(entry));
  // The first round should raise only taps and the second only clicks, so both end at 1. Press and
  // release share one point so that they make a click, and the steps let each round finish before
  // the raycast flag changes.
  for (bool tapAreaCatches : {true, false}) {
    tap->GetComponent<engine::RawImage>()->SetRaycastTarget(tapAreaCatches);
    Down(1125, 2436 - 800);
    Up(1125, 2436 - 800);
    Step(3);
  }
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(clicks, 1);

  engine_test::LogCapture log(engine::LogType::Error);
  // A scene with an unknown fill method must fail to load, and the error must name the offending
  // value so that the file can be corrected.
  EXPECT_FALSE(Eng().Scenes().LoadNow("BadFill", engine::LoadSceneMode::Single, &error));
  EXPECT_NE(error.find("spiral"), std::string::npos) << error;
}

}  // namespace
