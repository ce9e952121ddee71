// The GL renderer drawing known scenes into an offscreen window, checked by reading pixels back.

#include <stb_image.h>

#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "window_fixture.h"

namespace backends_test {
namespace {

using engine::Color;
using engine::Vec2;

class RenderTest : public WindowFixture {
 protected:
  engine::GameObject* Canvas(int order = 0) {
    auto* go = world().CreateObject("Canvas", nullptr, true);
    go->AddComponent<engine::Canvas>()->SetSortingOrder(order);
    return go;
  }
  // A UI element under `parent` covering the anchors' rectangle plus `size`, pivot at `pivot`.
  template <class G>
  G* Element(engine::GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 pivot, Color color) {
    auto* go = world().CreateObject("Element", nullptr, true);
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->rectTransform();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta(size);
    auto* g = go->AddComponent<G>();
    g->SetColor(color);
    return g;
  }
  engine::Image* FullScreen(engine::GameObject* canvas, Color c) {
    return Element<engine::Image>(canvas, {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, c);
  }
  // A centred label of `text` at `fontSize` in the rectangle of the anchors plus `size`.
  engine::Text* Label(engine::GameObject* canvas, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Color c,
                      const std::string& text, int fontSize) {
    auto* label = Element<engine::Text>(canvas, anchorMin, anchorMax, size, {0.5f, 0.5f}, c);
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAlignment::Center);
    return label;
  }
  Color At(int x, int y) { return renderer_->PixelAt(x, y); }
  void ExpectPixel(int x, int y, Color want) {
    Color got = At(x, y);
    EXPECT_TRUE(Near(got, want)) << "pixel (" << x << ", " << y << ") is " << Describe(got) << ", want " << Describe(want);
  }
};

TEST_F(RenderTest, ScreenSizeIsTheWindowsDrawableSize) {
  EXPECT_EQ(engine_->ScreenWidth(), kWidth);
  EXPECT_EQ(engine_->ScreenHeight(), kHeight);
}

TEST_F(RenderTest, FullScreenImageAndCornerImage) {
  auto* canvas = Canvas();
  FullScreen(canvas, Color::Red());
  Element<engine::Image>(canvas, {0, 0}, {0, 0}, {30, 30}, {0, 0}, Color::Green());  // bottom-left corner
  engine_->Step();
  ExpectPixel(kWidth / 2, kHeight / 2, Color::Red());
  ExpectPixel(5, 5, Color::Green());
  ExpectPixel(28, 28, Color::Green());
  ExpectPixel(35, 5, Color::Red());               // just right of the green square
  ExpectPixel(kWidth - 3, kHeight - 3, Color::Red());  // the opposite corner is not green: y is not flipped
  EXPECT_EQ(renderer_->FramesDrawn(), 1);
}

TEST_F(RenderTest, CanvasesDrawInSortingOrderAndDisabledOnesNotAtAll) {
  auto* top = Canvas(5);
  FullScreen(top, Color::Blue());
  auto* bottom = Canvas(1);  // made later, but below
  FullScreen(bottom, Color::Red());
  auto* off = Canvas(9);
  FullScreen(off, Color::Green());
  off->GetComponent<engine::Canvas>()->SetEnabled(false);
  engine_->Step();
  ExpectPixel(kWidth / 2, kHeight / 2, Color::Blue());
}

TEST_F(RenderTest, BackgroundIsTheMainCamerasColour) {
  auto* cam = world().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>()->SetBackgroundColor({0.2f, 0.4f, 0.6f, 1});
  engine_->Step();
  ExpectPixel(kWidth / 2, kHeight / 2, {0.2f, 0.4f, 0.6f, 1});
}

// Fill clips the image from its origin; the rest shows the red underneath.
struct FillCase {
  const char* name;
  engine::ImageFillMethod method;
  int origin;
  Vec2 filledPoint, emptyPoint;  // fractions of the screen
};

TEST_F(RenderTest, FilledImagesShowOnlyTheirFillAmount) {
  const FillCase cases[] = {
      {"horizontal from left", engine::ImageFillMethod::Horizontal, 0, {0.1f, 0.5f}, {0.9f, 0.5f}},
      {"horizontal from right", engine::ImageFillMethod::Horizontal, 1, {0.9f, 0.5f}, {0.1f, 0.5f}},
      {"vertical from bottom", engine::ImageFillMethod::Vertical, 0, {0.5f, 0.1f}, {0.5f, 0.9f}},
      {"vertical from top", engine::ImageFillMethod::Vertical, 1, {0.5f, 0.9f}, {0.5f, 0.1f}},
  };
  auto* canvas = Canvas();
  FullScreen(canvas, Color::Red());
  auto* bar = FullScreen(canvas, Color::Blue());
  bar->SetType(engine::ImageType::Filled);
  bar->SetFillAmount(0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bar->SetFillMethod(c.method);
    bar->SetFillOrigin(c.origin);
    engine_->Step();
    ExpectPixel(static_cast<int>(c.filledPoint.x * kWidth), static_cast<int>(c.filledPoint.y * kHeight), Color::Blue());
    ExpectPixel(static_cast<int>(c.emptyPoint.x * kWidth), static_cast<int>(c.emptyPoint.y * kHeight), Color::Red());
  }
  bar->SetFillAmount(0);
  engine_->Step();
  ExpectPixel(kWidth / 10, kHeight / 2, Color::Red());
}

TEST_F(RenderTest, TextDrawsInsideItsRectangleInTheRunsColour) {
  auto* canvas = Canvas();
  FullScreen(canvas, Color::Black());
  Label(canvas, {0, 0.5f}, {1, 0.5f}, {0, 60}, Color::White(), "<color=#00FF00>HHHH</color>", 40);
  engine_->Step();
  int inside = 0, outside = 0;
  for (int y = 0; y < kHeight; y += 2) {
    for (int x = 0; x < kWidth; x += 2) {
      Color c = At(x, y);
      if (c.g < 0.5f) continue;
      EXPECT_LT(c.r, 0.3f) << "text pixel is not the run's green";
      (std::abs(y - kHeight / 2) <= 30 ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

// Quads of every shape and fill, and text of one size, share one draw call; each text size
// (its own atlas) starts another. Drawn in order all the same: what comes later covers.
TEST_F(RenderTest, ShapesFillsAndOneTextSizeDrawInOneBatchKeepingTheirOrder) {
  auto* canvas = Canvas();
  FullScreen(canvas, Color::Red());
  auto* bar = FullScreen(canvas, Color::Blue());
  bar->SetType(engine::ImageType::Filled);
  bar->SetFillMethod(engine::ImageFillMethod::Horizontal);
  bar->SetFillAmount(0.5f);
  Label(canvas, {0, 0.5f}, {1, 0.5f}, {0, 60}, Color::Green(), "HHHH", 40);
  Element<engine::Image>(canvas, {0, 0.75f}, {1, 1}, {0, 0}, {0.5f, 0.5f}, Color::Yellow());
  engine_->Step();
  EXPECT_EQ(renderer_->DrawCallsLastFrame() - renderer_->MeshDrawsLastFrame(), 1);
  ExpectPixel(kWidth / 10, kHeight / 4, Color::Blue());
  ExpectPixel(kWidth * 9 / 10, kHeight / 4, Color::Red());
  ExpectPixel(kWidth / 2, kHeight * 7 / 8, Color::Yellow());
  auto greenPixels = [&] {
    int green = 0;
    for (int y = kHeight / 2 - 30; y <= kHeight / 2 + 30; y += 2)
      for (int x = 0; x < kWidth; x += 2) green += At(x, y).g > 0.8f && At(x, y).r < 0.3f;
    return green;
  };
  const int green = greenPixels();
  EXPECT_GT(green, 20) << "the label is drawn over the fill";

  // A second text size over the yellow band: a second batch, drawn after the band.
  Label(canvas, {0, 0.75f}, {1, 1}, {0, 0}, Color::Black(), "HHHHHHHH", 16);
  engine_->Step();
  EXPECT_EQ(renderer_->DrawCallsLastFrame() - renderer_->MeshDrawsLastFrame(), 2);
  EXPECT_EQ(greenPixels(), green) << "the first label keeps its own atlas when the second one's is made";
  int dark = 0;
  for (int y = kHeight * 3 / 4; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) dark += At(x, y).r < 0.3f && At(x, y).g < 0.3f;
  EXPECT_GT(dark, 10) << "the small label is drawn over the band";
}

// A label that pops (scale from nothing past its size and back, as the combo does) meets no
// atlas size during play that was not made when it was first drawn.
TEST_F(RenderTest, APoppingLabelMeetsNoNewAtlasSizeWhileItGrows) {
  auto* canvas = Canvas();
  FullScreen(canvas, Color::Black());
  auto* label = Label(canvas, {0, 0.5f}, {1, 0.5f}, {0, 60}, Color::Green(), "X2", 40);
  label->transform().SetLocalScale({0, 0, 0});
  engine_->Step();
  engine_->Step();
  const int atlases = renderer_->AtlasCount();
  EXPECT_GT(atlases, 1);
  constexpr int kFrames = 40;
  for (int i = 1; i <= kFrames; ++i) {
    // Up to 1.4 times its size half way, then back to its size.
    const float t = static_cast<float>(i) / kFrames;
    const float scale = t < 0.5f ? 2.8f * t : 1.4f - 0.8f * (t - 0.5f);
    label->transform().SetLocalScale({scale, scale, 1});
    engine_->Step();
    EXPECT_EQ(renderer_->AtlasCount(), atlases) << "scale " << scale;
  }
  int green = 0;
  for (int y = kHeight / 2 - 30; y <= kHeight / 2 + 30; y += 2)
    for (int x = 0; x < kWidth; x += 2) green += At(x, y).g > 0.8f && At(x, y).r < 0.3f;
  EXPECT_GT(green, 20) << "the label is drawn at its size in the end";
}

// A left-handed world: a camera at z = -5 looking along +z sees +x on the right of the screen.
TEST_F(RenderTest, MeshesAreLitAndSeenThroughTheMainCamera) {
  auto* cam = world().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -5});
  cam->AddComponent<engine::Camera>()->SetBackgroundColor(Color::Black());
  engine::Material green;
  green.SetColor(Color::Green());
  auto* box = world().CreateObject("Box");
  box->transform().SetPosition({1.2f, 0, 0});
  auto* r = box->AddComponent<engine::MeshRenderer>();
  r->SetMesh(engine::PrimitiveMesh::Box);
  r->SetSharedMaterial(&green);
  engine_->Step();
  Vec2 onScreen{};
  {
    auto p = cam->GetComponent<engine::Camera>()->WorldToScreenPoint({1.2f, 0, 0});
    onScreen = {p.x, p.y};
  }
  ASSERT_GT(onScreen.x, kWidth / 2);
  Color hit = At(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y));
  EXPECT_GT(hit.g, 0.3f) << Describe(hit);
  EXPECT_LT(hit.r, 0.05f);
  // The mirrored place (where a right-handed projection would put it) stays background.
  EXPECT_TRUE(Near(At(kWidth - static_cast<int>(onScreen.x), static_cast<int>(onScreen.y)), Color::Black()));
  r->SetEnabled(false);
  engine_->Step();
  EXPECT_TRUE(Near(At(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y)), Color::Black()));
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrameTopRowFirst) {
  auto* canvas = Canvas();
  FullScreen(canvas, Color::Red());
  Element<engine::Image>(canvas, {0, 1}, {0, 1}, {20, 20}, {0, 1}, Color::Green());  // top-left corner
  engine_->Step();
  const auto file = data_.Path() / "shot.png";
  std::string error;
  ASSERT_TRUE(renderer_->SaveScreenshot(file, &error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  auto px = [&](int x, int row) { return Color(png[(row * w + x) * 4] / 255.0f, png[(row * w + x) * 4 + 1] / 255.0f, png[(row * w + x) * 4 + 2] / 255.0f); };
  EXPECT_TRUE(Near(px(5, 5), Color::Green())) << Describe(px(5, 5));
  EXPECT_TRUE(Near(px(5, h - 5), Color::Red())) << Describe(px(5, h - 5));
  EXPECT_EQ(png[3], 255);
  stbi_image_free(png);
}

TEST_F(RenderTest, ScreenshotToAnUnwritablePlaceFails) {
  std::string error;
  EXPECT_FALSE(renderer_->SaveScreenshot(data_.Path() / "no-such-folder" / "shot.png", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace backends_test
