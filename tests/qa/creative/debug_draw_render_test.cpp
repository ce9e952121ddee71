// Debug lines in a real offscreen window: drawn where they are, over the UI, and gone when their
// time is up. With BOLT_DEBUG_DRAW_PNG=FILE the frame with lines and a circle is also saved.

#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "qa/creative/debug_functions.h"
#include "tests/backends/window_fixture.h"

namespace {

using backends_test::Describe;
using backends_test::Near;
using engine::Color;
using Qarv::Vantle::DebugSystems::DebugFunctions;

class DebugDrawRenderTest : public backends_test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped()) return;
    // An orthographic camera 10 units high: the 200 × 400 window shows x in [-2.5, 2.5], y in [-5, 5].
    auto* cam = world().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* c = cam->AddComponent<engine::Camera>();
    c->SetOrthographic(true);
    c->SetOrthographicSize(5);
    c->SetBackgroundColor(Color::Black());
  }
  void ExpectPixel(int x, int y, Color want) {
    const Color got = renderer_->PixelAt(x, y);
    EXPECT_TRUE(Near(got, want, 0.05f)) << "pixel (" << x << ", " << y << ") is " << Describe(got) << ", want " << Describe(want);
  }
};

TEST_F(DebugDrawRenderTest, ALineChangesThePixelsWhereItIsDrawnForItsDuration) {
  // A horizontal red line across the middle, y = 0 → pixel row 200.
  DebugFunctions::DebugDrawLines({0, 0, 0}, 1, {{-2, 0, 0}, {2, 0, 0}}, Color::Red(), 0.5f);
  engine_->Step();
  ExpectPixel(100, 200, Color::Red());
  ExpectPixel(40, 200, Color::Red());
  ExpectPixel(100, 220, Color::Black());
  ExpectPixel(5, 200, Color::Black());  // beyond the line's end at x = -2 (pixel 20)
  // 0.5 s on the 60 fps virtual clock: gone after 30 frames.
  for (int i = 0; i < 31; ++i) engine_->Step();
  ExpectPixel(100, 200, Color::Black());
}

TEST_F(DebugDrawRenderTest, LinesShowOverTheUi) {
  auto* canvas = world().CreateObject("Canvas", nullptr, true);
  canvas->AddComponent<engine::Canvas>();
  auto* panel = world().CreateObject("Panel", nullptr, true);
  panel->transform().SetParent(&canvas->transform(), false);
  panel->rectTransform()->SetAnchorMin({0, 0});
  panel->rectTransform()->SetAnchorMax({1, 1});
  panel->rectTransform()->SetSizeDelta({0, 0});
  panel->AddComponent<engine::Image>()->SetColor(Color::Blue());
  DebugFunctions::DebugDrawLines({0, 0, 0}, 1, {{0, -4, 0}, {0, 4, 0}}, Color::Green(), 0);
  engine_->Step();
  ExpectPixel(100, 200, Color::Green());
  ExpectPixel(150, 200, Color::Blue());
  engine_->Step();
  ExpectPixel(100, 200, Color::Blue());  // a zero-duration line lasts one frame
}

TEST_F(DebugDrawRenderTest, ACircleAndLinesInOneFrame) {
  DebugFunctions::DebugDrawCircle({0, 1, 0}, 2, Color::Yellow(), 24, 1);
  DebugFunctions::DebugDrawLines({0, -3, 0}, 1, {{-2, 0, 0}, {0, 1.5f, 0}, {2, 0, 0}, {-2, 0, 0}}, Color::Red(), 1);
  DebugFunctions::DrawArrowGizmos({-2, -4.5f, 0}, {2, -4.5f, 0}, 0.6f);
  engine_->Step();
  // The circle's top (0, 3) is pixel (100, 320); its centre stays black.
  ExpectPixel(100, 320, Color::Yellow());
  ExpectPixel(100, 240, Color::Black());
  // The triangle's base runs along y = -3 (pixel row 80).
  ExpectPixel(100, 80, Color::Red());
  if (const char* png = std::getenv("BOLT_DEBUG_DRAW_PNG")) {
    std::string error;
    EXPECT_TRUE(renderer_->SaveScreenshot(png, &error)) << error;
  }
}

}  // namespace
