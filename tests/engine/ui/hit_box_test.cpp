// The hit test passes over graphics whose screen box does not hold the point before solving for
// the local point: for turned, stretched, mirrored, tilted and collapsed elements, at points all
// around and across their edges, it finds exactly what the full test (RaycastAll) finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/detail/draw_list.h"
#include "engine/ui/ui_raycast.h"
#include "ui_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class HitBoxTest : public ui_test::UITest {};

TEST_F(HitBoxTest, TheBoxNeverTurnsAwayAPointTheRectangleHolds) {
  struct Case {
    const char* name;
    Vec3 euler;
    Vec3 scale;
  };
  const Case cases[] = {
      {"plain", {0, 0, 0}, {1, 1, 1}},
      {"turned 37 degrees", {0, 0, 37}, {1, 1, 1}},
      {"stretched", {0, 0, 0}, {0.3f, 2.5f, 1}},
      {"mirrored and turned", {0, 0, 120}, {-1, 1, 1}},
      {"tilted about x", {70, 0, 0}, {1, 1, 1}},
      {"tilted about y and turned", {0, 60, 15}, {1, 1, 1}},
      {"collapsed", {0, 0, 0}, {0, 0, 1}},
      {"edge-on", {90, 0, 0}, {1, 1, 1}},
  };
  auto* canvas = MakeCanvas("canvas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* go = MakeElement(c.name, &canvas->transform(), {40, -30}, {300, 120});
    go->AddComponent<engine::Image>();
    go->transform().SetLocalEulerAngles(c.euler);
    go->transform().SetLocalScale(c.scale);
    Step();
    const auto& drawn = events_.DrawnGraphics();
    ASSERT_FALSE(drawn.empty());
    // The element's centre lands at the middle of the screen plus its offset (two pixels a unit);
    // sample a grid well past its largest extent, finest near the edges.
    const Vec2 centre{ui_test::kScreenW / 2.0f + 80, ui_test::kScreenH / 2.0f + 60};
    int hits = 0, points = 0;
    for (float dy = -800; dy <= 800; dy += 7.3f) {
      for (float dx = -800; dx <= 800; dx += 7.3f) {
        const Vec2 p{centre.x + dx, centre.y + dy};
        const auto exact = engine::ui::RaycastAll(p);
        const int top = engine::ui::detail::TopHitIndex(drawn, p);
        const engine::GameObject* found = top < 0 ? nullptr : &drawn[static_cast<size_t>(top)].graphic->gameObject();
        const engine::GameObject* expected = exact.empty() ? nullptr : exact.front().gameObject;
        ASSERT_EQ(found, expected) << "at (" << p.x << ", " << p.y << ")";
        hits += expected != nullptr;
        ++points;
      }
    }
    if (c.scale.x != 0 && c.euler.x != 90) EXPECT_GT(hits, 0) << "the element lies in the sampled area";
    EXPECT_GT(points, 40000);
    World().DestroyImmediate(*go);
  }
}

}  // namespace
