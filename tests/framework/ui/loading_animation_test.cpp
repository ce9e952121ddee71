// The loading animations on the virtual clock: the dot row's hops, slide and colours, and the
// square block's quarter turns that carry every square one place round.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui.h"
#include "framework/ui/loading_sphere_animation.h"
#include "framework/ui/loading_square_animation.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Color;
using engine::Vec2;

class LoadingAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig c;
    c.virtualClock = true;
    c.targetFrameRate = 60;
    c.dataDir = data_.Path();
    c.assetsDir = BOLT_ASSETS_DIR;
    c.usePreferences = false;
    eng_ = std::make_unique<engine::Engine>(c);
    engine::ui::RegisterComponents(eng_->Registry());
    canvas_ = eng_->world().CreateObject("Canvas", nullptr, true);
    canvas_->AddComponent<engine::Canvas>();
  }
  /// A UI object under `parent` at anchored position `at`, with an image when `image`.
  engine::GameObject* Element(engine::GameObject* parent, const std::string& name, Vec2 at, bool image = true) {
    auto* go = eng_->world().CreateObject(name, nullptr, true);
    go->transform().SetParent(&parent->transform(), false);
    go->rectTransform()->SetAnchoredPosition(at);
    go->rectTransform()->SetSizeDelta({40, 40});
    if (image) go->AddComponent<engine::Image>();
    return go;
  }
  void RunTo(double seconds) {
    while (engine::Time::GameTime() < seconds - 1e-6) eng_->Step();
  }

  bolt_test::TempFolder data_{"bolt-loading-"};
  std::unique_ptr<engine::Engine> eng_;
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(LoadingAnimationTest, FourDotsAtSpeedFiveHopForPointSixWhileTheFirstSlides) {
  auto* row = Element(canvas_, "Row", {0, 0}, false);
  engine::RectTransform* dot[4];
  engine::Image* image[4];
  for (int i = 0; i < 4; ++i) {
    auto* go = Element(row, "Dot" + std::to_string(i), {100.0f * static_cast<float>(i), 0});
    dot[i] = go->rectTransform();
    image[i] = go->GetComponent<engine::Image>();
  }
  auto* anim = row->AddComponent<Qarv::Vantle::UI::LoadingSphereAnimation>();
  anim->speed = 5;
  anim->startColor = Color::Red();
  anim->endColor = Color::Blue();
  ASSERT_EQ(anim->rectTransforms.size(), 4u);
  EXPECT_FLOAT_EQ(anim->maxDistance, 300);

  eng_->Step();
  // Colour by distance from the far end: the first dot starts red, the last one is blue.
  EXPECT_EQ(image[0]->GetColor(), Color::Red());
  EXPECT_EQ(image[3]->GetColor(), Color::Blue());

  // The routine starts a frame after the first; hops of 0.2 s each follow.
  const double t0 = engine::Time::GameTime() + 1 / 60.0;
  RunTo(t0 + 0.1);
  EXPECT_GT(dot[1]->AnchoredPosition().y, 10) << "dot 1 hops up";
  EXPECT_NEAR(dot[2]->AnchoredPosition().x, 200, 0.01f) << "dot 2 waits its turn";
  RunTo(t0 + 0.3);
  EXPECT_NEAR(dot[1]->AnchoredPosition().x, 0, 0.01f);
  EXPECT_GT(dot[2]->AnchoredPosition().y, 10) << "dot 2 hops second";
  RunTo(t0 + 0.5);
  EXPECT_NEAR(dot[2]->AnchoredPosition().x, 100, 0.01f);
  EXPECT_GT(dot[3]->AnchoredPosition().y, 0) << "dot 3 hops last";
  // Half-way through the hops dot 0 is well on its way but not at the far end: its slide lasts 0.8 s.
  EXPECT_LT(dot[0]->AnchoredPosition().x, 295);
  EXPECT_GT(dot[0]->AnchoredPosition().x, 200);
  // The way back: dot 3 dips first, back to its own place.
  RunTo(t0 + 0.7);
  EXPECT_NEAR(dot[2]->AnchoredPosition().x, 100, 0.01f);
  EXPECT_LT(dot[3]->AnchoredPosition().y, -10) << "the hops back dip";
  // Dot 1 dips back last (0.6 s of hops back), while dot 0 slides home.
  RunTo(t0 + 1.15);
  EXPECT_LT(dot[1]->AnchoredPosition().y, -10);
  EXPECT_LT(dot[0]->AnchoredPosition().x, 40);
  for (int i = 2; i < 4; ++i) {
    EXPECT_NEAR(dot[i]->AnchoredPosition().x, 100.0f * static_cast<float>(i), 0.01f) << "dot " << i;
    EXPECT_NEAR(dot[i]->AnchoredPosition().y, 0, 0.01f) << "dot " << i;
  }
  // Near the far end dot 0 turns blue; near the start it is red again.
  EXPECT_GT(image[0]->GetColor().r, 0.8f);
}

TEST_F(LoadingAnimationTest, SquaresShrinkTurnAndGrowBackOnePlaceRound) {
  auto* block = Element(canvas_, "Block", {0, 0}, false);
  auto* s1 = Element(block, "Square1", {50, 50});
  auto* s2 = Element(block, "Square2", {50, -50});
  auto* s3 = Element(block, "Square3", {-50, -50});
  auto* pivot = Element(block, "Pivot", {0, 0}, false);
  Element(pivot, "Corner", {0, 0}, false);
  auto* s0 = Element(pivot, "Square0", {-50, 50});
  auto* anim = block->AddComponent<LoadingSquareAnimation>();
  anim->scaleDownDuration = anim->scaleUpDuration = anim->rotationDuration = 0.5f;
  anim->colors = {Color::Red(), Color::Green()};
  auto screen = [](engine::GameObject* g) { return engine::ui::GetScreenPosition(*g->rectTransform()); };
  eng_->Step();
  const Vec2 p0 = screen(s0), p1 = screen(s1), p2 = screen(s2), p3 = screen(s3);
  EXPECT_EQ(s1->GetComponent<engine::Image>()->GetColor(), Color::Red());

  // One loop: 0.5 s shrink, 0.3 s of the turn, 0.5 s growing back.
  RunTo(0.3);
  EXPECT_LT(s1->transform().LossyScale().x, 0.95f) << "the three shrink into the corner";
  RunTo(1.4);
  // Square 0 turned a quarter onto place 1; squares 1–3 moved on to places 2, 3 and 0.
  auto near = [](Vec2 a, Vec2 b) { return (a - b).Length() < 2.0f; };
  EXPECT_TRUE(near(screen(s0), p1));
  EXPECT_TRUE(near(screen(s1), p2));
  EXPECT_TRUE(near(screen(s2), p3));
  EXPECT_TRUE(near(screen(s3), p0));
  EXPECT_NEAR(s1->transform().LossyScale().x, 1, 0.02f);
  EXPECT_EQ(s1->GetComponent<engine::Image>()->GetColor(), Color::Green());
}

}  // namespace
