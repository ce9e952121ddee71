// Debug drawing, the debug button stack on the authored level UI, world sprites and the gizmo
// helpers, read back from the engine's debug lines and the UI through the input path.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "qa/creative/debug_functions.h"
#include "shell/ui/in_game_ui.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::DebugLine;
using engine::Vec3;
using Qarv::Vantle::DebugSystems::DebugFunctions;

// Calls the debug helpers and reads back what they leave behind: lines in the engine's debug list,
// or objects and components in the world and the level UI. Line tests compare end points with a
// tolerance, since the points come from float arithmetic. The list keeps lines until they expire
// or are cleared, so a test that draws more than once must clear it or count the earlier lines
// too. Button and pointer tests build the level UI first and run frames between placing things,
// sending input and checking the result.
bool Near(Vec3 a, Vec3 b, float tolerance = 1e-4f) { return (a - b).Length() <= tolerance; }
std::string Show(Vec3 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")"; }

class DebugFunctionsTest : public ui_test::UiTest {
 protected:

  // Returns the engine's live list and not a copy, so what it shows changes with later draws,
  // clears and frames.
  const std::vector<DebugLine>& Lines() { return engine::DebugDraw::Of(*eng).Lines(); }
};

TEST_F(DebugFunctionsTest, ACircleIsDivisionsLinesStartingStraightAboveTheCentre) {
  const Vec3 centre{1, -2, 3};
  const float radius = 2;
  // One division is the smallest ring, a single line from the top back to the top. Seven stands
  // last because the count after the loop relies on its lines still being in the list.
  for (int divisions : {1, 3, 4, 12, 7}) {
    // Lines of the previous round have not expired, as no frame runs in this loop, and would spoil
    // the count.
    engine::DebugDraw::Of(*eng).Clear();
    DebugFunctions::DebugDrawCircle(centre, radius, Color::Red(), divisions, 0.5f);
    const auto& lines = Lines();
    ASSERT_EQ(static_cast<int>(lines.size()), divisions);
    EXPECT_TRUE(Near(lines.front().start, centre + Vec3{0, radius, 0})) << Show(lines.front().start);
    EXPECT_TRUE(Near(lines.back().end, lines.front().start)) << "the ring closes";
    const float stepDegrees = 360.0f / static_cast<float>(divisions);
    for (int i = 0; i < divisions; ++i) {
      const DebugLine& l = lines[static_cast<size_t>(i)];
      if (i > 0) EXPECT_TRUE(Near(l.start, lines[static_cast<size_t>(i - 1)].end)) << "line " << i << " continues the last";
      EXPECT_NEAR((l.start - centre).Length(), radius, 1e-4f);
      EXPECT_EQ(l.start.z, centre.z) << "in the x-y plane";
      // Point i sits i steps anticlockwise from the top.
      const float a = stepDegrees * static_cast<float>(i) * 3.14159265f / 180.0f;
      // With 4 divisions the step is 90 degrees, so point 1 has -sin = -1 and cos = 0 and lies at
      // centre + (-2, 0, 0) = (-1, -2, 3). The minus sign on the sine makes the ring run
      // anticlockwise.
      EXPECT_TRUE(Near(l.start, centre + Vec3{-std::sin(a) * radius, std::cos(a) * radius, 0}, 1e-3f)) << "point " << i;
      EXPECT_EQ(l.color, Color::Red());
    }
  }
  // Zero and negative counts must return before a step angle is worked out. The seven lines of the
  // last round stay as they were.
  DebugFunctions::DebugDrawCircle(centre, radius, Color::Red(), 0, 1);
  DebugFunctions::DebugDrawCircle(centre, radius, Color::Red(), -3, 1);
  EXPECT_EQ(Lines().size(), 7u) << "no divisions, no lines";
}

TEST_F(DebugFunctionsTest, CircleLinesGoWhenTheirDurationIsOver) {
  Steps(1);
  engine::DebugDraw::Of(*eng).Clear();
  DebugFunctions::DebugDrawCircle({0, 0, 0}, 1, Color::Green(), 8, 0.5f);
  // The half second ends at frame 30. Checking after 29 and 31 frames keeps rounding at the
  // boundary out of the test.
  Steps(29);  // 0.48 s
  EXPECT_EQ(Lines().size(), 8u);
  Steps(2);  // 0.52 s
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DebugFunctionsTest, LinesJoinConsecutivePointsScaledAndMovedBlackByDefault) {
  // Each point is scaled first and then moved: (1, 1, 0) · 2 + (10, 0, 0) = (12, 2, 0). Three
  // points make two lines.
  DebugFunctions::DebugDrawLines({10, 0, 0}, 2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_TRUE(Near(Lines()[0].start, {10, 0, 0}));
  EXPECT_TRUE(Near(Lines()[0].end, {12, 0, 0}));
  EXPECT_TRUE(Near(Lines()[1].end, {12, 2, 0}));
  EXPECT_EQ(Lines()[0].color, Color::Black());
  DebugFunctions::DebugDrawLines({0, 0, 0}, 1, {{0, 0, 0}}, Color::Blue());
  EXPECT_EQ(Lines().size(), 2u) << "one point makes no line";
}

TEST_F(DebugFunctionsTest, TheArrowIsItsShaftAndTwoHeadStrokes) {
  DebugFunctions::DrawArrowGizmos({0, 0, 0}, {0, 4, 0}, 2);
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_TRUE(Near(Lines()[0].start, {0, 0, 0}));
  EXPECT_TRUE(Near(Lines()[0].end, {0, 4, 0}));
  // dir = (0, 1, 0): (left·0.5 − dir)·2 = (−1, −2, 0), (right·0.5 − dir)·2 = (1, −2, 0).
  EXPECT_TRUE(Near(Lines()[1].start, {0, 4, 0}));
  // The stroke's offset is added to the arrow's tip: (0, 4, 0) + (-1, -2, 0) = (-1, 2, 0).
  EXPECT_TRUE(Near(Lines()[1].end, {-1, 2, 0}));
  EXPECT_TRUE(Near(Lines()[2].end, {1, 2, 0}));
}

TEST_F(DebugFunctionsTest, TheLaunchArcIsThirtyGreenPiecesFromTheObjectToTheTarget) {
  auto* thrower = eng->world().CreateObject("Thrower");
  // The start lies at y = 0, so the arc's highest y can be compared with the height 3 directly.
  thrower->transform().SetPosition({1, 0, 2});
  // The target differs from the start on all three axes, so an arc that ignored depth or the
  // height difference would miss it.
  const Vec3 target{5, 1, -2};
  DebugFunctions::DrawPathObliqueLaunchGizmos(thrower->transform(), target, 3);
  ASSERT_EQ(Lines().size(), 30u);
  EXPECT_TRUE(Near(Lines().front().start, {1, 0, 2}));
  EXPECT_TRUE(Near(Lines().back().end, target, 1e-3f)) << Show(Lines().back().end);
  // Starts below any point of the arc, so the first line end replaces it.
  float top = -1e9f;
  for (const auto& l : Lines()) {
    EXPECT_EQ(l.color, (Color{0, 1, 0, 1}));
    top = std::max(top, l.end.y);
  }
  // The arc is sampled at 30 line ends, which need not hit the peak exactly, hence the wide
  // tolerance.
  EXPECT_NEAR(top, 3, 0.05f) << "the arc peaks maxHeight above the start";
}

TEST_F(DebugFunctionsTest, DebugButtonsStackFromTheTopLeftOfTheInGameUi) {
  auto* ui = BuildLevelUi();
  ASSERT_NE(ui, nullptr);
  Steps(2);
  struct Case {
    int priority;
    // The y offset is -120 - 90 · priority, so priority 2 gives -300. With buttons 80 high this
    // leaves a gap of 10 between neighbours.
    engine::Vec2 at;
  } cases[] = {{0, {60, -120}}, {1, {60, -210}}, {2, {60, -300}}};
  int clicks[3] = {0, 0, 0};
  std::vector<engine::GameObject*> made;
  for (const auto& c : cases) {
    // The priority is copied into the action because the loop variable is gone when the tap comes,
    // while clicks outlives the buttons' use and is taken by reference.
    engine::GameObject* b = DebugFunctions::CreateDebugUIButton([&clicks, p = c.priority] { ++clicks[p]; }, c.priority,
                                                               "Debug " + std::to_string(c.priority));
    made.push_back(b);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), "DebugButton");
    EXPECT_EQ(b->transform().Parent(), &ui->InGameUI()->transform());
    auto* rect = b->rectTransform();
    EXPECT_EQ(rect->AnchoredPosition(), c.at) << "priority " << c.priority;
    // Anchors and pivot all at (0, 1) make the anchored position the distance from the UI's top
    // left corner to the button's own, with negative y going down.
    EXPECT_EQ(rect->AnchorMin(), (engine::Vec2{0, 1}));
    EXPECT_EQ(rect->AnchorMax(), (engine::Vec2{0, 1}));
    EXPECT_EQ(rect->Pivot(), (engine::Vec2{0, 1}));
    EXPECT_EQ(rect->SizeDelta(), (engine::Vec2{225, 80}));
    auto* label = b->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Debug " + std::to_string(c.priority));
  }
  Steps(1);
  Tap(made[2]->transform());
  EXPECT_EQ(clicks[2], 1) << "a tap on the priority-2 button runs its action";
  // Neighbouring buttons must not take the tap as well.
  EXPECT_EQ(clicks[0] + clicks[1], 0);
}

TEST_F(DebugFunctionsTest, NoInGameUiIsAMissingObjectError) {
  // This test does not build the level UI, so there is no parent for the button.
  EXPECT_THROW(DebugFunctions::CreateDebugUIButton([] {}, 0, "x"), engine::MissingObjectError);
}

TEST_F(DebugFunctionsTest, WorldSpritesTakeTheirParentPlacementAndDefaults) {
  auto* parent = eng->world().CreateObject("Parent");
  parent->transform().SetPosition({10, 0, 0});
  // No colour is passed, so the check for white below tests the default. The null sprite must
  // still give an object with a renderer.
  engine::GameObject* s = DebugFunctions::CreateWorldSprite("Marker", {2, 2, 2}, {1, 0, 0}, &parent->transform(), nullptr, 4);
  EXPECT_EQ(s->Name(), "Marker");
  EXPECT_EQ(s->transform().Parent(), &parent->transform());
  // Parent x 10 plus local x 1 gives 11. Taken as a world position, it would be 1.
  EXPECT_TRUE(Near(s->transform().Position(), {11, 0, 0})) << "the local position is kept, not the world one";
  auto* r = s->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetColor(), Color::White());
  EXPECT_EQ(r->SortingOrder(), 4);
}

TEST_F(DebugFunctionsTest, ASpriteOnTheMouseSitsWhereThePointersRayMeetsZZero) {
  auto* cam = eng->world().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({1, 2, -10});
  cam->AddComponent<engine::Camera>();
  // From the screen's centre the ray runs straight along the camera's view, so it meets z = 0 at
  // the camera's own x and y, (1, 2), whatever the field of view.
  engine::InputSystem::Current()->Programmatic().PushPointerMove(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f);
  // The pointer position has to be taken in by a frame before the helper asks for it.
  Steps(1);
  engine::GameObject* s = DebugFunctions::CreateUISpriteOnMouse("Cursor", {1, 1, 1}, nullptr, 2, Color::Red());
  EXPECT_TRUE(Near(s->transform().Position(), {1, 2, 0}, 1e-3f)) << Show(s->transform().Position());
  EXPECT_EQ(s->transform().Parent(), nullptr);
  EXPECT_EQ(s->GetComponent<engine::SpriteRenderer>()->GetColor(), Color::Red());
}

TEST_F(DebugFunctionsTest, IsPointerOverUiFollowsThePointerThroughTheEventSystem) {
  auto* ui = BuildLevelUi();
  ASSERT_NE(ui, nullptr);
  Steps(2);
  engine::GameObject* b = DebugFunctions::CreateDebugUIButton([] {}, 0, "x");
  Steps(1);
  // Read from the laid-out rectangle after a frame, so the test does not depend on the screen size
  // or canvas scale.
  const engine::Vec2 over = engine::ui::GetWorldRect(*b->rectTransform()).center();
  auto& input = engine::InputSystem::Current()->Programmatic();
  input.PushPointerMove(over.x, over.y);
  Steps(1);
  EXPECT_TRUE(DebugFunctions::IsPointerOverUI());
  // The middle of the screen is the board: no UI there while the level plays.
  input.PushPointerMove(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.45f);
  // The answer follows the last processed pointer position, so this move too needs a frame before
  // the question.
  Steps(1);
  EXPECT_FALSE(DebugFunctions::IsPointerOverUI());
}

}  // namespace
