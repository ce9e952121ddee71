// Rect layout: screen rectangles for anchor and pivot combinations, nesting, scale and rotation,
// hit tests at the edges, screen ↔ local conversions, the canvas scaler, and keeping Transform
// positions in step with anchored positions.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

// Compares the four numbers separately within a hundredth of a pixel, since positions pass through
// float scaling and rotation. The checks do not stop the test, so one bad case still reports its
// other sides and the later cases still run; the text passed in tells which case failed.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-2f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-2f) << what;
}

// An empty fixture of its own gives these tests their own suite name. GoogleTest builds a new
// fixture object per test, so elements and canvases made in one test are not carried over through
// its members.
class RectLayoutTest : public ui_test::UITest {};

TEST_F(RectLayoutTest, AnchorAndPivotCombinationsGiveTheirScreenRectangles) {
  // The canvas is 1125 × 2436 units on a screen of twice that; expected rectangles are pixels.
  struct Case {
    const char* name;
    // The anchors are fractions of the parent's rectangle and the size delta is added to the span
    // between them. Anchors 0.25 to 0.75 with a zero delta give half the canvas, 562.5 × 1218
    // units, so 1125 × 2436 pixels.
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vec3 scale;
    bool underCentredParent;  // parent: centred 100 × 50
    // Position is the lower-left corner, with y growing upwards. For the top-left case the pivot
    // is at 4872 - 2 × 300 = 4272, and the rectangle hangs 160 pixels below it, so y is 4112.
    Rect expected;
  } cases[] = {
      {"centre anchor, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1, 1}, false,
       {1025, 2386, 200, 100}},
      {"top-left anchor and pivot, offset down", {0, 1}, {0, 1}, {0, 1}, {60, -300}, {225, 80}, {1, 1, 1}, false,
       {120, 4112, 450, 160}},
      {"stretched both ways with an inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {1, 1, 1}, false,
       {20, 40, 2210, 4792}},
      {"stretched across, placed below centre", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -200}, {0, 100}, {1, 1, 1}, false,
       {0, 1936, 2250, 200}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, {1, 1, 1}, false, {2130, 20, 100, 100}},
      {"centre anchor, bottom-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {1, 1, 1}, false,
       {1125, 2436, 200, 200}},
      {"stretched middle half, pivot bottom-left, offset", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {5, 5}, {0, 0}, {1, 1, 1},
       false, {572.5f, 1228, 1125, 2436}},
      {"half scale about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f, 1}, false,
       {1075, 2411, 100, 50}},
      {"child on its parent's top-right corner", {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20}, {1, 1, 1}, true,
       {1205, 2466, 40, 40}},
      {"child stretched over its parent with padding", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}, {1, 1, 1}, true,
       {1035, 2396, 180, 80}},
      {"child at the parent's left edge, pivot right", {0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {0, 0}, {30, 10}, {1, 1, 1}, true,
       {965, 2426, 60, 20}},
  };
  engine::Canvas* canvas = MakeCanvas("Canvas");
  for (const auto& c : cases) {
    engine::GameObject* parent = nullptr;
    engine::Transform* under = &canvas->transform();
    // The parent covers (1025, 2386) to (1225, 2486) in pixels. A child anchored to its top-right
    // corner is therefore centred on (1225, 2486), and its 40 pixel square starts at (1205, 2466).
    if (c.underCentredParent) {
      parent = MakeElement("Parent", under, {0, 0}, {100, 50});
      under = &parent->transform();
    }
    auto* go = MakeElement(c.name, under);
    auto* rt = go->rectTransform();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchored);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetLocalScale(c.scale);
    // No frame is stepped after the setters, so the rectangle has to follow from the rect data as
    // it stands now, not from an earlier layout sync.
    ExpectRect(ui::GetWorldRect(*rt), c.expected, c.name);
    // The pivot sits where the pivot fraction of the rectangle says (scale applies about it).
    Vec2 pivotPx = ui::GetScreenPosition(*rt);
    // This shortcut holds because the cases have positive scales and no rotation; a mirrored or
    // turned element would need its pivot worked out differently.
    EXPECT_NEAR(pivotPx.x, c.expected.x + c.pivot.x * c.expected.width, 1e-2f) << c.name;
    EXPECT_NEAR(pivotPx.y, c.expected.y + c.pivot.y * c.expected.height, 1e-2f) << c.name;
    // Removes the topmost object of the case, so that elements do not pile up on the shared
    // canvas. The case's pointers must not be used after this.
    World().DestroyImmediate(parent ? *parent : *go);
  }
}

TEST_F(RectLayoutTest, HitTestsIncludeEdgesAndFollowRotationAndScale) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* rt = MakeElement("Box", &canvas->transform(), {0, 0}, {100, 50})->rectTransform();  // (1025, 2386, 200, 100)
  struct Case {
    const char* name;
    Vec2 point;
    bool inside;
  } plain[] = {
      {"centre", {1125, 2436}, true},         {"bottom-left corner", {1025, 2386}, true},
      {"top-right corner", {1225, 2486}, true}, {"just left", {1024.9f, 2436}, false},
      {"just above", {1125, 2486.1f}, false},  {"far away", {0, 0}, false},
  };
  // Points exactly on a corner count as inside, while a tenth of a pixel beyond an edge is already
  // a miss.
  for (const auto& c : plain) EXPECT_EQ(ui::RectangleContainsScreenPoint(*rt, c.point), c.inside) << c.name;

  rt->SetLocalEulerAngles({0, 0, 90});  // now 100 px wide, 200 px tall
  // Ninety pixels above the centre is inside only once the box is turned, as its top edge was 50
  // pixels up before. The next point, 90 pixels to the right, was inside before the turn and no
  // longer is.
  EXPECT_TRUE(ui::RectangleContainsScreenPoint(*rt, {1125, 2526}));
  EXPECT_FALSE(ui::RectangleContainsScreenPoint(*rt, {1215, 2436}));
  ExpectRect(ui::GetWorldRect(*rt), {1075, 2336, 100, 200}, "rotated a quarter turn");

  // The cosine of 60 degrees is 0.5, so the half width shrinks from 100 to 50 pixels and the right
  // edge falls at 1175, between the two points tested.
  rt->SetLocalEulerAngles({0, 60, 0});  // turned about the vertical axis: half as wide on screen
  EXPECT_TRUE(ui::RectangleContainsScreenPoint(*rt, {1170, 2436}));
  EXPECT_FALSE(ui::RectangleContainsScreenPoint(*rt, {1180, 2436}));
  // With no width left on screen, even the centre has no single local point to solve for, so it
  // must miss.
  rt->SetLocalEulerAngles({0, 90, 0});  // edge-on
  EXPECT_FALSE(ui::RectangleContainsScreenPoint(*rt, {1125, 2436}));

  // The rotation is undone first, so that the zero scale alone accounts for the misses below.
  rt->SetLocalEulerAngles({0, 0, 0});
  rt->SetLocalScale({0, 0, 0});  // a pop-up before it grows
  EXPECT_FALSE(ui::RectangleContainsScreenPoint(*rt, {1125, 2436}));
  // A recognisable value shows that a failed conversion leaves the output as the caller had it.
  Vec2 untouched{7, 7};
  EXPECT_FALSE(ui::ScreenPointToLocalPointInRectangle(*rt, {1125, 2436}, &untouched));
  EXPECT_EQ(untouched, Vec2(7, 7));
}

TEST_F(RectLayoutTest, ScreenAndLocalPointsConvertBothWays) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* parent = MakeElement("Parent", &canvas->transform(), {-200, 300}, {400, 400});
  parent->transform().SetLocalScale({1.5f, 1.5f, 1});
  parent->transform().SetLocalEulerAngles({0, 0, 30});
  auto* rt = MakeElement("Child", &parent->transform(), {40, -20}, {80, 60})->rectTransform();
  rt->SetPivot({0, 1});
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 0});

  Vec2 local;
  // The pivot is the origin of local space, so its own screen position must convert to (0, 0)
  // through the parent's turn and scale.
  ASSERT_TRUE(ui::ScreenPointToLocalPointInRectangle(*rt, ui::GetScreenPosition(*rt), &local));
  EXPECT_NEAR(local.x, 0, 1e-2f);
  EXPECT_NEAR(local.y, 0, 1e-2f);
  // The local rectangle is measured from the pivot in the element's own units, so the parent's
  // scale of 1.5 does not enter. The anchors span the full width but no height, which leaves the
  // height at 60.
  Rect r = ui::GetLocalRect(*rt);
  EXPECT_NEAR(r.width, 480, 1e-3f) << "400 wide parent plus 80";
  EXPECT_NEAR(r.y, -60, 1e-3f) << "pivot at the top";

  for (Vec2 target : {Vec2{10, 10}, Vec2{1125, 2436}, Vec2{2000, 4000}}) {
    // Placing the pivot has to undo the parent's rotation and scale, and the new place is read
    // back at once, without a sync.
    ui::SetScreenPosition(*rt, target);
    Vec2 now = ui::GetScreenPosition(*rt);
    EXPECT_NEAR(now.x, target.x, 1e-2f);
    EXPECT_NEAR(now.y, target.y, 1e-2f);
  }
}

// The result is the width ratio to the power (1 - match) times the height ratio to the power
// match. Ratios of 2 and 1 at match 0.5 give the square root of 2, about 1.414, where a plain
// average would give 1.5.
TEST(CanvasScalerMaths, BlendsWidthAndHeightRatiosLogarithmically) {
  struct Case {
    Vec2 screen, reference;
    float match, expected;
  } cases[] = {
      {{1125, 2436}, {1125, 2436}, 0, 1},
      {{1125, 2436}, {1125, 2436}, 1, 1},
      {{562.5f, 1218}, {1125, 2436}, 0.3f, 0.5f},
      {{2250, 2436}, {1125, 2436}, 0, 2},
      {{2250, 2436}, {1125, 2436}, 1, 1},
      {{2250, 2436}, {1125, 2436}, 0.5f, std::sqrt(2.0f)},
      {{1080, 1920}, {1125, 2436}, 0, 0.96f},
      {{1080, 1920}, {1125, 2436}, 1, 1920.0f / 2436.0f},
      {{1080, 1920}, {1125, 2436}, 0.5f, std::sqrt(0.96f * 1920.0f / 2436.0f)},
      {{1080, 1920}, {1125, 2436}, 7, 1920.0f / 2436.0f},   // match clamps to 1
      {{1080, 1920}, {1125, 2436}, -2, 0.96f},              // and to 0
      {{0, 1920}, {1125, 2436}, 0.5f, 1},                   // no screen: no scaling
      {{1080, 1920}, {1125, -1}, 0.5f, 1},
  };
  // A zero or negative size has no usable logarithm, so those cases expect the neutral factor 1.
  for (const auto& c : cases)
    EXPECT_NEAR(engine::CanvasScaler::ComputeScaleFactor(c.screen, c.reference, c.match), c.expected, 1e-5f)
        << c.screen.x << "×" << c.screen.y << " match " << c.match;
}

TEST_F(RectLayoutTest, CanvasesTakeTheirScaleFromTheirRoot) {
  engine::Canvas* root = MakeCanvas("Root");
  // Both screen ratios are 2, so the factor is 2 whatever the match value.
  EXPECT_FLOAT_EQ(root->ScaleFactor(), 2.0f);
  EXPECT_EQ(root->Size(), Vec2(1125, 2436));
  auto* nested = MakeElement("Nested", &root->transform())->AddComponent<engine::Canvas>();
  EXPECT_FALSE(nested->IsRootCanvas());
  EXPECT_EQ(nested->RootCanvas(), root);
  EXPECT_FLOAT_EQ(nested->ScaleFactor(), 2.0f);
  auto* scaler = root->gameObject().GetComponent<engine::CanvasScaler>();
  scaler->SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
  scaler->SetConstantScaleFactor(3);
  // The nested canvas was not touched and no frame was stepped, so it must read the factor through
  // its root rather than keep its own.
  EXPECT_FLOAT_EQ(nested->ScaleFactor(), 3.0f);
  auto* bare = World().CreateObject("Bare", nullptr, true)->AddComponent<engine::Canvas>();
  EXPECT_FLOAT_EQ(bare->ScaleFactor(), 1.0f) << "no scaler: one pixel per unit";
}

TEST_F(RectLayoutTest, TransformPositionsFollowTheLayoutAndMoveIt) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* corner = MakeElement("Corner", &canvas->transform(), {60, -300}, {225, 80})->rectTransform();
  corner->SetAnchorMin({0, 1});
  corner->SetAnchorMax({0, 1});
  corner->SetPivot({0, 1});
  auto* icon = MakeElement("Icon", &canvas->transform(), {0, 0}, {50, 50})->rectTransform();
  Step();

  // The canvas covers the screen and the elements' Transforms sit on their pivots' pixels.
  EXPECT_EQ(canvas->transform().Position(), Vec3(1125, 2436, 0));
  // The scale factor sits in the canvas's Transform, which is how positions in units below it
  // become pixels.
  EXPECT_EQ(canvas->transform().LocalScale(), Vec3(2, 2, 2));
  // The pivot is the top-left corner: 2 × 60 = 120 across and 4872 - 2 × 300 = 4272 up.
  EXPECT_TRUE(engine::Approximately(corner->Position(), {120, 4272, 0}, 1e-2f));
  EXPECT_TRUE(engine::Approximately(icon->Position(), {1125, 2436, 0}, 1e-2f));

  // Moving through the Transform (a pooled icon put at a screen point) moves the layout.
  icon->SetPosition({500, 600, 0});
  Step();
  // Pixels are turned back into units from the centre anchor: (500 - 1125) / 2 = -312.5 and (600 -
  // 2436) / 2 = -918.
  EXPECT_NEAR(icon->AnchoredPosition().x, -312.5f, 1e-2f);
  EXPECT_NEAR(icon->AnchoredPosition().y, -918.0f, 1e-2f);
  EXPECT_NEAR(engine::ui::GetScreenPosition(*icon).x, 500, 1e-2f);

  // Moving through the anchored position moves the Transform.
  icon->SetAnchoredPosition({10, 20});
  events_.SyncLayout();
  // The offset of (10, 20) units is doubled and added to the centre: 1125 + 20 and 2436 + 40.
  EXPECT_TRUE(engine::Approximately(icon->Position(), {1145, 2476, 0}, 1e-2f));

  // When both change before a sync the anchored position wins.
  icon->SetAnchoredPosition({0, 0});
  // The Transform is written last on purpose: the outcome must not depend on which of the two was
  // set later.
  icon->SetPosition({3, 4, 0});
  events_.SyncLayout();
  EXPECT_EQ(icon->AnchoredPosition(), Vec2(0, 0));
  EXPECT_TRUE(engine::Approximately(icon->Position(), {1125, 2436, 0}, 1e-2f));

  // A brand-new element placed through its Transform before any sync keeps that place.
  auto* spawned = MakeElement("Spawned", &canvas->transform(), {0, 0}, {50, 50})->rectTransform();
  // Unlike the case above, the anchored position given at creation must not win here, or the sync
  // would put the element back at the centre, (1125, 2436).
  spawned->SetPosition({300, 400, 0});
  Step();
  EXPECT_NEAR(engine::ui::GetScreenPosition(*spawned).x, 300, 1e-2f);
  EXPECT_NEAR(engine::ui::GetScreenPosition(*spawned).y, 400, 1e-2f);
}

}  // namespace
