// Procedural textures and sprites, and line renderer point editing.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/resources.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::ProceduralShape;
using engine::Texture;

// Samples single pixels of rasterized shapes, then checks sprites loaded from the fixtures and
// edits to a line's points. Pixels take four bytes each, row after row without padding, with alpha
// last: at width 32, pixel (4, 4) has its alpha at (4 * 32 + 4) * 4 + 3 = 531. The shape tests run
// without an engine, while sprites and lines need the fixture for Resources and World.
uint8_t AlphaAt(const std::vector<uint8_t>& px, int width, int x, int y) {
  return px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
}

TEST(ProceduralTexture, ShapesCoverWhatTheyShould) {
  struct Case {
    const char* name;
    ProceduralShape shape;
    int w, h;
    float radius;
    int x, y;
    // Equal bounds demand an exact alpha. The diagonal pixel gets a range because its centre lies
    // about 16.26 from the middle of a circle of radius 16, so it is only partly covered.
    int minAlpha, maxAlpha;
  } cases[] = {
      {"rect: corner pixel inside", ProceduralShape::Rect, 16, 8, 0, 0, 0, 255, 255},
      {"circle: centre", ProceduralShape::Circle, 32, 32, 0, 16, 16, 255, 255},
      {"circle: corner outside", ProceduralShape::Circle, 32, 32, 0, 0, 0, 0, 0},
      {"circle: edge pixel on the diagonal partly covered", ProceduralShape::Circle, 32, 32, 0, 4, 4, 20, 120},
      {"rounded rect: corner cut away", ProceduralShape::RoundedRect, 64, 32, 12, 0, 0, 0, 0},
      {"rounded rect: edge middle full", ProceduralShape::RoundedRect, 64, 32, 12, 32, 0, 255, 255},
      {"rounded rect: radius beyond half the height clamps to a pill", ProceduralShape::RoundedRect, 64, 32, 100, 32, 16, 255, 255},
  };
  for (const auto& c : cases) {
    auto t = Texture::Procedural(c.shape, c.w, c.h, c.radius);
    auto px = t->Rasterize();
    // Fatal on a mismatch, since AlphaAt indexes the buffer without a bounds check.
    ASSERT_EQ(px.size(), static_cast<size_t>(c.w * c.h * 4)) << c.name;
    int a = AlphaAt(px, c.w, c.x, c.y);
    EXPECT_GE(a, c.minAlpha) << c.name;
    EXPECT_LE(a, c.maxAlpha) << c.name;
    // This is the red byte of the corner pixel, which stays 255 even where the shape leaves that
    // corner fully transparent.
    EXPECT_EQ(px[0], 255) << "textures are white; shape is in alpha";
  }
  // Sizes below 1 are raised to 1, giving one pixel of four bytes.
  auto tiny = Texture::Procedural(ProceduralShape::Circle, 0, -5);
  EXPECT_EQ(tiny->Width(), 1);
  EXPECT_EQ(tiny->Rasterize().size(), 4u);
}

class SpriteAssetTest : public engine_test::EngineTest {};

TEST_F(SpriteAssetTest, ASpriteWithoutTextureMakesItsOwn) {
  auto* s = engine::Resources::Load<engine::Sprite>("Sprites/Circle");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetTexture(), nullptr);
  EXPECT_EQ(s->GetTexture()->Shape(), ProceduralShape::Circle);
  EXPECT_EQ(s->Size(), engine::Vec2(32, 32));
  EXPECT_EQ(s->Pivot(), engine::Vec2(0.5f, 0.5f));

  engine_test::LogCapture log(engine::LogType::Error);
  EXPECT_EQ(engine::Resources::Load<engine::Sprite>("Sprites/Zero"), nullptr);
  // The load fails as a whole, and the error names the field at fault.
  EXPECT_TRUE(log.Contains("pixelsPerUnit"));
}

class LineTest : public engine_test::EngineTest {};

TEST_F(LineTest, PointsAreEditedInRangeOnly) {
  auto* line = World().CreateObject("Line")->AddComponent<engine::LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(2, {1, 2, 3});
  EXPECT_EQ(line->GetPosition(2), engine::Vec3(1, 2, 3));
  EXPECT_EQ(line->GetPosition(0), engine::Vec3());
  engine_test::LogCapture log(engine::LogType::Error);
  // 3 is the first index past the end of three points.
  for (int bad : {-1, 3, 100}) {
    line->SetPosition(bad, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(bad), engine::Vec3());
  }
  // Three bad indices, each written once and read once, give six errors.
  EXPECT_EQ(log.lines.size(), 6u) << "every out-of-range access is reported";
  // The rejected writes of (9, 9, 9) must leave no trace in the list.
  EXPECT_EQ(line->Positions(), (std::vector<engine::Vec3>{{}, {}, {1, 2, 3}}));
  // A negative count empties the line, and a negative width below becomes 0.
  line->SetPositionCount(-4);
  EXPECT_EQ(line->PositionCount(), 0);
  line->SetWidth(-1);
  EXPECT_EQ(line->Width(), 0.0f);
}

}  // namespace
