// The ring material drawn by the GL renderer: a ring whose outer radius follows "_R" (a fraction
// of the element's half size) in the "_Color" colour, nothing at all at radius 0.

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "window_fixture.h"

namespace backends_test {
namespace {

using engine::Color;

class RingRenderTest : public WindowFixture {
 protected:
  // A 160 × 160 ring centred on the screen, over a black background.
  engine::Material* Ring(float radius) {
    if (canvas_) engine::Destroy(*canvas_);
    auto* canvas = world().CreateObject("Canvas", nullptr, true);
    canvas_ = canvas;
    canvas->AddComponent<engine::Canvas>();
    auto* go = world().CreateObject("Ring", nullptr, true);
    go->transform().SetParent(&canvas->transform(), false);
    go->rectTransform()->SetSizeDelta({160, 160});
    auto* image = go->AddComponent<engine::RawImage>();
    auto* material = image->SetMaterial(std::make_unique<engine::Material>("UI/Ring"));
    material->SetFloat("_R", radius);
    material->SetFloat("_Width", 0.2f);
    material->SetColor("_Color", Color::Green());
    return material;
  }
  engine::GameObject* canvas_ = nullptr;
  Color At(int dx, int dy) { return renderer_->PixelAt(kWidth / 2 + dx, kHeight / 2 + dy); }
};

TEST_F(RingRenderTest, RadiusParameterSetsTheRingAndZeroDrawsNothing) {
  struct Case {
    float radius;
    int dx;       // pixels right of the centre
    bool green;
  };
  // Half size 80 px, thickness 16 px: at _R 1 the ring covers 64–80 px, at 0.5 it covers 24–40 px.
  const Case cases[] = {
      {1.0f, 72, true},  {1.0f, 50, false}, {1.0f, 0, false},  {1.0f, 86, false},
      {0.5f, 32, true},  {0.5f, 10, false}, {0.5f, 50, false},
      {0.0f, 72, false}, {0.0f, 0, false},
  };
  for (const Case& c : cases) {
    Ring(c.radius);
    engine_->Step();
    const Color got = At(c.dx, 0);
    EXPECT_EQ(Near(got, Color::Green(), 0.1f), c.green)
        << "_R " << c.radius << " at " << c.dx << " px: " << Describe(got);
    if (c.green) {
      EXPECT_TRUE(Near(At(0, c.dx), Color::Green(), 0.1f)) << "the ring is round";
      EXPECT_TRUE(Near(At(-c.dx, 0), Color::Green(), 0.1f)) << "the ring is round";
    }
  }
}

}  // namespace
}  // namespace backends_test
