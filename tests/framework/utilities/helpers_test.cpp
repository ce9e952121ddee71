// The extension helpers: vector angles and rotations, layouts, numbers and text, camera and
// screen conversions, placement helpers, pointer-event wiring, coloured logging and tweens.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "framework/utilities/debug_extension.h"
#include "framework/utilities/event_trigger_extensions.h"
#include "framework/utilities/transform_extensions.h"
#include "framework/utilities/tween_extension.h"
#include "framework/utilities/useful_functions.h"
#include "framework/utilities/vector_extensions.h"
#include "tests/framework/utilities/utilities_fixture.h"

namespace {

using engine::Vec3;
using Qarv::Vantle::Utilities::EventTriggerExtensions;
using Qarv::Vantle::Utilities::TransformExtensions;
using Qarv::Vantle::Utilities::VectorExtensions;
using QarvVantle::Utilities::Scripts::ExtensionMethods::DebugExtension;
using utilities_test::UtilitiesTest;

// The unit vector at `degrees`, computed in double so that its float angle is the exact value.
Vec3 AtAngle(double degrees) {
  // The conversion to float comes last. The half-degree rows below depend on it: an angle slightly
  // off 22.5 could round to 23 instead of 22.
  const double r = degrees * 3.14159265358979323846 / 180;
  return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)), 0};
}

void ExpectPoints(const std::vector<Vec3>& got, const std::vector<Vec3>& want, const char* what) {
  // The fatal check leaves this helper before the loop could index past the end of a shorter list.
  // It does not end the calling test, which goes on with its next check.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(Approximately(got[i], want[i], 1e-4f)) << what << " point " << i << ": (" << got[i].x << ", " << got[i].y << ", "
                                                       << got[i].z << ")";
}

TEST(VectorExtensions, AnglesOfDirections) {
  struct Case {
    Vec3 dir;
    float floatAngle;
    int rounded;
    int rounded180;
  };
  // Angles run counter-clockwise from +x. The last column is the rounded angle with 360 taken off
  // when it is above 180: 270 becomes -90, 360 becomes 0, and 180 stays. A zero or tiny vector
  // gives 0.
  const Case cases[] = {
      {{1, 0, 0}, 0, 0, 0},
      {{0, 1, 0}, 90, 90, 90},
      {{-1, 0, 0}, 180, 180, 180},
      {{0, -1, 0}, 270, 270, -90},
      {{0, 0, 0}, 0, 0, 0},
      {{1e-6f, 1e-6f, 0}, 0, 0, 0},            // too short to have a direction
      {AtAngle(22.5), 22.5f, 22, 22},          // exact halves go to the even neighbour
      {AtAngle(67.5), 67.5f, 68, 68},
      {AtAngle(-0.0004), 359.9996f, 360, 0},  // just below 360 rounds to 360
      {{3, 4, 12}, 53.1301f, 53, 53},          // z plays no part in the angle
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(VectorExtensions::GetAngleFromVectorFloat(c.dir), c.floatAngle, 1e-3) << c.dir.x << "," << c.dir.y;
    EXPECT_EQ(VectorExtensions::GetAngleFromVector(c.dir), c.rounded) << c.dir.x << "," << c.dir.y;
    EXPECT_EQ(VectorExtensions::GetAngleFromVector180(c.dir), c.rounded180) << c.dir.x << "," << c.dir.y;
  }
  // The XZ form puts z in the place of y and ignores height: {0, 5, -1} points along -z, which is
  // 270 degrees.
  EXPECT_NEAR(VectorExtensions::GetAngleFromVectorFloatXZ({0, 5, -1}), 270, 1e-3);
  EXPECT_NEAR(VectorExtensions::GetAngleFromVectorFloatXZ({1, 0, 1}), 45, 1e-3);
}

TEST(VectorExtensions, RotationsAboutZAndY) {
  struct Case {
    Vec3 in;
    float angle;
    Vec3 aboutZ;
    Vec3 aboutY;
  };
  // The two axes turn differently: 90 degrees about Z takes +x to +y, while 90 degrees about Y
  // takes +x to -z and +z to +x. The component along the axis is untouched, as the 180 degree row
  // shows with z = 3 kept about Z.
  const Case cases[] = {
      {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, -1}},
      {{0, 1, 0}, 90, {-1, 0, 0}, {0, 1, 0}},
      {{0, 0, 1}, 90, {0, 0, 1}, {1, 0, 0}},
      {{2, 0, 3}, 180, {-2, 0, 3}, {-2, 0, -3}},
      {{1, 1, 1}, 0, {1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Approximately(VectorExtensions::ApplyRotationToVector(c.in, c.angle), c.aboutZ)) << c.in.x << c.in.y << c.in.z;
    EXPECT_TRUE(Approximately(VectorExtensions::ApplyRotationToVectorXZ(c.in, c.angle), c.aboutY)) << c.in.x << c.in.y << c.in.z;
  }
  // This overload takes the angle from a direction: {0, -3, 0} lies at 270 degrees, so +x turns to
  // -y. The direction's length of 3 does not scale the result.
  EXPECT_TRUE(Approximately(VectorExtensions::ApplyRotationToVector(Vec3{1, 0, 0}, Vec3{0, -3, 0}), Vec3{0, -1, 0}));
}

TEST(VectorExtensions, DistancesAndComponents) {
  // The height difference of 15 is ignored, leaving 3 across and 4 deep, hence 5.
  EXPECT_FLOAT_EQ(VectorExtensions::FlatDistance({0, 10, 0}, {3, -5, 4}), 5);
  // The sum of the differences per axis: 2 + 3 + 0.
  EXPECT_FLOAT_EQ(VectorExtensions::ManhattanDistance({1, 2, 3}, {-1, 5, 3}), 5);
  EXPECT_EQ(VectorExtensions::Abs({-1, 2, -3}), (Vec3{1, 2, 3}));
  EXPECT_EQ(VectorExtensions::Flattened({1, 2, 3}), (Vec3{1, 0, 3}));
  EXPECT_EQ(VectorExtensions::AddY({1, 2, 3}, 4), (Vec3{1, 6, 3}));
}

TEST(UsefulFunctions, RingAndLineLayouts) {
  // The first point lies straight up from the centre and the rest follow counter-clockwise in
  // steps of 360 / count, here 90 degrees.
  ExpectPoints(UsefulFunctions::GetPositionListAround({}, 2, 4), {{0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {2, 0, 0}}, "4 around");
  ExpectPoints(UsefulFunctions::GetPositionListAround({1, 1, 1}, 1, 1), {{1, 2, 1}}, "1 around");
  // A count of zero or less gives an empty list instead of an error.
  EXPECT_TRUE(UsefulFunctions::GetPositionListAround({}, 2, 0).empty());
  EXPECT_TRUE(UsefulFunctions::GetPositionListAround({}, 2, -3).empty());
  // 7 does not divide 360: whole-degree steps of 51, a wider gap before the first point.
  auto seven = UsefulFunctions::GetPositionListAround({}, 1, 7);
  ASSERT_EQ(seven.size(), 7u);
  // The last point is six steps on, 6 * 51 = 306 degrees, which leaves 54 degrees back to the
  // first.
  EXPECT_TRUE(Approximately(seven[6], VectorExtensions::ApplyRotationToVector(Vec3{0, 1, 0}, 306)));
  ExpectPoints(UsefulFunctions::GetPositionListAround({}, 3, 2, Vec3{1, 0, 0}), {{3, 0, 0}, {-3, 0, 0}}, "from a direction");
  // Ring radii are multiples of the step: one point at 1.5, then two points at 3.
  ExpectPoints(UsefulFunctions::GetPositionListAround({}, 1.5f, std::vector<int>{1, 2}), {{0, 1.5f, 0}, {0, 3, 0}, {0, -3, 0}},
               "rings by step");
  // Distances and counts are paired by index: one ring of two points at 1, another of a single
  // point at 5.
  ExpectPoints(UsefulFunctions::GetPositionListAround({}, std::vector<float>{1, 5}, std::vector<int>{2, 1}),
               {{0, 1, 0}, {0, -1, 0}, {0, 5, 0}}, "rings by distance");

  // By default the start is left out and the end is included, so four points are 4 / 4 = 1 apart.
  // With the flag both ends are included and the spacing grows to 4 / 3.
  ExpectPoints(UsefulFunctions::GetPositionListAlongAxis({}, {4, 0, 0}, 4), {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, "axis");
  ExpectPoints(UsefulFunctions::GetPositionListAlongAxis({}, {4, 0, 0}, 4, true),
               {{0, 0, 0}, {4.0f / 3, 0, 0}, {8.0f / 3, 0, 0}, {4, 0, 0}}, "axis from the start");
  EXPECT_TRUE(UsefulFunctions::GetPositionListAlongAxis({}, {4, 0, 0}, 0).empty());
  // The direction is normalised first: its length of 10 has no effect and the points stay 2 apart,
  // beginning at the start itself.
  ExpectPoints(UsefulFunctions::GetPositionListAlongDirection({1, 0, 0}, {0, 0, 10}, 2, 3), {{1, 0, 0}, {1, 0, 2}, {1, 0, 4}},
               "along a direction");
}

TEST(UsefulFunctions, NumbersAndText) {
  EXPECT_FLOAT_EQ(UsefulFunctions::Map(5, 0, 10, 100, 200), 150);
  EXPECT_FLOAT_EQ(UsefulFunctions::Map(20, 0, 10, 100, 200), 300) << "not clamped";
  // A quarter of the way through a range 500 wide: -300 + 125 = -175.
  EXPECT_FLOAT_EQ(UsefulFunctions::Map(0.25f, 0, 1, -300, 200), -175);

  struct Month {
    int index;
    const char* name;
  };
  // Indices count from zero. One outside 0 to 11 falls back to January and does not wrap, which -1
  // shows: wrapping would give December.
  for (const Month& m : {Month{0, "January"}, Month{1, "February"}, Month{8, "September"}, Month{11, "December"},
                         Month{12, "January"}, Month{-1, "January"}})
    EXPECT_EQ(UsefulFunctions::GetMonthName(m.index), m.name) << m.index;
  EXPECT_EQ(UsefulFunctions::GetMonthNameShort(8), "Sep");

  struct Percent {
    float f;
    const char* withSign;
    const char* digits;
  };
  // Halves go to the even neighbour: 12.5 percent becomes 12, where rounding halves up would give
  // 13.
  for (const Percent& p : {Percent{0.125f, "12%", "12"}, Percent{0.135f, "14%", "14"}, Percent{1, "100%", "100"},
                           Percent{-0.5f, "-50%", "-50"}, Percent{0, "0%", "0"}}) {
    EXPECT_EQ(UsefulFunctions::GetPercentString(p.f), p.withSign) << p.f;
    EXPECT_EQ(UsefulFunctions::GetPercentString(p.f, false), p.digits) << p.f;
  }

  EXPECT_EQ(UsefulFunctions::GetRedGreenColor(0), (engine::Color{1, 0, 0, 1}));
  // The midpoint is full yellow: green rises over the first half and red falls over the second.
  EXPECT_EQ(UsefulFunctions::GetRedGreenColor(0.5f), (engine::Color{1, 1, 0, 1}));
  EXPECT_EQ(UsefulFunctions::GetRedGreenColor(1), (engine::Color{0, 1, 0, 1}));
  // Both ends are excluded, so exactly 0 and exactly 1 do not count as inside.
  EXPECT_FALSE(UsefulFunctions::Is01(0));
  EXPECT_TRUE(UsefulFunctions::Is01(0.5f));
  EXPECT_FALSE(UsefulFunctions::Is01(1));
  EXPECT_TRUE(Approximately(UsefulFunctions::GetVectorFromAngle(90), Vec3{0, 1, 0}));
  // A quadratic Bezier curve at one half weighs its points 0.25, 0.5 and 0.25, giving x = 0.5 +
  // 0.5 = 1 and y = 0.5 * 2 = 1. The curve does not pass through the middle point.
  EXPECT_TRUE(Approximately(UsefulFunctions::GetQuadraticCurvePoint(0.5f, {0, 0, 0}, {1, 2, 0}, {2, 0, 0}), Vec3{1, 1, 0}));
}

// Adds a helper that tags its object MainCamera, the tag under which these tests expect the camera
// to be found.
class CameraHelpersTest : public UtilitiesTest {
 protected:
  engine::Camera* MakeMainCamera(Vec3 position) {
    engine::GameObject* go = eng->world().CreateObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition(position);
    return go->AddComponent<engine::Camera>();
  }
};

TEST_F(CameraHelpersTest, MainCameraIsCachedAndLookedUpAgainOnceDestroyed) {
  engine::Camera* first = MakeMainCamera({0, 0, -10});
  EXPECT_EQ(UsefulFunctions::MainCamera(), first);
  engine::Destroy(first->gameObject());
  eng->Step();
  // The destroyed camera must not be handed out. The null answer must not stick either, since the
  // second camera has to be found right after it.
  EXPECT_EQ(UsefulFunctions::MainCamera(), nullptr);
  engine::Camera* second = MakeMainCamera({0, 0, -5});
  EXPECT_EQ(UsefulFunctions::MainCamera(), second);
}

TEST_F(CameraHelpersTest, ScreenAndViewportConversions) {
  engine::Camera* cam = MakeMainCamera({0, 0, -10});
  const Vec3 centre{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f, 0};
  // The camera sits at z = -10, and a screen point is projected onto the plane z = 0, so the
  // centre of the screen lands on the world origin.
  EXPECT_TRUE(Approximately(UsefulFunctions::GetWorldPositionFromUI_Perspective(centre), Vec3{0, 0, 0}, 1e-3f));
  // Screen origin is the bottom left, hence negative x and y, still on the z = 0 plane.
  Vec3 corner = UsefulFunctions::GetWorldPositionFromUI_Perspective({0, 0, 0});
  EXPECT_NEAR(corner.z, 0, 1e-4);
  EXPECT_LT(corner.x, 0);
  EXPECT_LT(corner.y, 0);

  struct Case {
    Vec3 point;
    bool inside;
  };
  // A point exactly on the right border of the view, 10 units ahead. It counts as outside, as does
  // {0, 0, -20}, which lies behind the camera.
  Vec3 edge = cam->ViewportToWorldPoint({1, 0.5f, 10});
  for (const Case& c : {Case{{0, 0, 0}, true}, Case{{0, 0, -20}, false}, Case{edge, false}, Case{{1000, 0, 0}, false}})
    EXPECT_EQ(UsefulFunctions::IsPositionInsideCamera(c.point), c.inside) << c.point.x << "," << c.point.z;

  engine::GameObject* canvasObject = eng->world().CreateObject("Canvas", nullptr, true);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  engine::GameObject* target = eng->world().CreateObject("Target");
  engine::Vec2 size = canvas->Size();
  // Canvas positions are measured from the canvas centre: a target in the middle of the view gives
  // zero, and one in the top right corner gives half the canvas size.
  EXPECT_TRUE(Approximately(Vec3(UsefulFunctions::WorldToCanvasPosition(target->transform(), *canvas)), Vec3{}, 1e-2f));
  target->transform().SetPosition(cam->ViewportToWorldPoint({1, 1, 10}));
  EXPECT_TRUE(Approximately(Vec3(UsefulFunctions::WorldToCanvasPosition(target->transform(), *canvas)), Vec3(size * 0.5f), 1e-1f));
}

TEST_F(CameraHelpersTest, TheBallisticArcPeaksAtItsHeightAndLandsOnTheTarget) {
  engine::GameObject* go = eng->world().CreateObject("Launcher");
  go->transform().SetPosition({0, 1, 0});
  auto* line = go->AddComponent<engine::LineRenderer>();
  const Vec3 target{6, 2, 3};
  // The height of 4 is counted from the launcher at y = 1, so the peak is at y = 5.
  UsefulFunctions::DrawObliquePath(go->transform(), target, 4, *line);
  // Eleven points make ten segments, with the launcher and the target as the two ends.
  ASSERT_EQ(line->PositionCount(), 11);
  EXPECT_TRUE(Approximately(line->GetPosition(0), Vec3{0, 1, 0}));
  EXPECT_TRUE(Approximately(line->GetPosition(10), target, 1e-3f));
  float top = -1e9f;
  for (const Vec3& p : line->Positions()) top = std::max(top, p.y);
  EXPECT_LE(top, 5.0f + 1e-3f) << "never above the peak";
  // The samples need not hit the exact top of the arc, so the highest one may be a little below 5.
  EXPECT_GT(top, 4.8f);
}

TEST_F(UtilitiesTest, TransformHelpers) {
  engine::GameObject* parent = eng->world().CreateObject("Parent");
  parent->transform().SetPosition({10, 0, 0});
  engine::GameObject* source = eng->world().CreateObject("Bolt");
  source->transform().SetParent(&parent->transform());
  source->transform().SetPosition({12, 3, 4});

  // Leaving the parent out keeps the source's parent, whereas passing nullptr, as in the next
  // call, puts the copy at the top level.
  engine::Transform* copy = TransformExtensions::CloneTransform(source->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), &parent->transform());
  EXPECT_TRUE(Approximately(copy->Position(), Vec3{})) << "without a position the copy sits at the world origin";
  EXPECT_EQ(copy->gameObject().Name(), "Bolt") << "no copy suffix";
  copy = TransformExtensions::CloneTransform(source->transform(), nullptr, Vec3{1, 1, 1}, std::string("Loose"));
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_TRUE(Approximately(copy->Position(), Vec3{1, 1, 1}));
  EXPECT_EQ(copy->gameObject().Name(), "Loose");

  // The changed position is both returned and applied to the transform.
  EXPECT_EQ(TransformExtensions::ChangeY(source->transform(), 9), (Vec3{12, 9, 4}));
  EXPECT_TRUE(Approximately(source->transform().Position(), Vec3{12, 9, 4}));

  engine::GameObject* deep = eng->world().CreateObject("Deep");
  deep->transform().SetParent(&source->transform());
  TransformExtensions::SetAllChildrenLayer(parent->transform(), 7);
  // The root itself gets the layer too, and so does a grandchild.
  EXPECT_EQ(parent->Layer(), 7);
  EXPECT_EQ(deep->Layer(), 7);

  source->transform().SetLocalScale({2, 2, 2});
  source->transform().SetLocalEulerAngles({0, 30, 0});
  // The parent stands at x = 10, so a position of zero afterwards means the reset works in world
  // space for position; scale and rotation are checked as local values.
  TransformExtensions::ResetTransformation(source->transform());
  EXPECT_TRUE(Approximately(source->transform().Position(), Vec3{}));
  EXPECT_EQ(source->transform().LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(source->transform().LocalRotation(), engine::Quat::Identity());

  engine::GameObject* keep = eng->world().CreateObject("Keep");
  keep->transform().SetParent(&parent->transform());
  // These references turn false once their object is destroyed, which a raw pointer could not
  // report.
  engine::Ref<engine::GameObject> sourceRef(source), keepRef(keep);
  TransformExtensions::DestroyChildren(parent->transform(), {"Keep"});
  eng->Step();
  EXPECT_FALSE(sourceRef);
  EXPECT_TRUE(keepRef);
  // Bolt and its first copy are gone; Keep was spared by name. The copy named Loose never had this
  // parent.
  EXPECT_EQ(parent->transform().ChildCount(), 1);
}

TEST_F(UtilitiesTest, EventTriggerListenersGoToTheFirstEntryOfTheirKind) {
  using engine::EventTriggerType;
  auto* trigger = eng->world().CreateObject("Tap", nullptr, true)->AddComponent<engine::EventTrigger>();
  int downs = 0, ups = 0;
  engine::SubscriberKey down = EventTriggerExtensions::AddListener(*trigger, EventTriggerType::PointerDown,
                                                                   [&](engine::PointerEventData&) { ++downs; });
  // Adding 10 instead of 1 makes the total tell which callbacks ran: 11 is both, and the later
  // rise to 21 is the second alone.
  EventTriggerExtensions::AddListener(*trigger, EventTriggerType::PointerDown, [&](engine::PointerEventData&) { downs += 10; });
  EventTriggerExtensions::AddListener(*trigger, EventTriggerType::PointerUp, [&](engine::PointerEventData&) { ++ups; });
  ASSERT_EQ(trigger->triggers.size(), 2u) << "one entry per kind";
  engine::PointerEventData data;
  trigger->OnPointerEvent(EventTriggerType::PointerDown, data);
  EXPECT_EQ(downs, 11);

  EXPECT_TRUE(EventTriggerExtensions::RemoveListener(*trigger, EventTriggerType::PointerDown, down));
  // A key works once: removing it again reports false.
  EXPECT_FALSE(EventTriggerExtensions::RemoveListener(*trigger, EventTriggerType::PointerDown, down));
  EXPECT_FALSE(EventTriggerExtensions::RemoveListener(*trigger, EventTriggerType::Drag, down)) << "no entry of that kind";
  trigger->OnPointerEvent(EventTriggerType::PointerDown, data);
  EXPECT_EQ(downs, 21);

  EventTriggerExtensions::RemoveAllListeners(*trigger, EventTriggerType::PointerDown);
  // Clearing a kind that has no entry is allowed and leaves the others alone.
  EventTriggerExtensions::RemoveAllListeners(*trigger, EventTriggerType::BeginDrag);
  trigger->OnPointerEvent(EventTriggerType::PointerDown, data);
  trigger->OnPointerEvent(EventTriggerType::PointerUp, data);
  EXPECT_EQ(downs, 21);
  EXPECT_EQ(ups, 1) << "other kinds keep their callbacks";
}

TEST_F(UtilitiesTest, ColouredLogLines) {
  engine::GameObject* context = eng->world().CreateObject("Piece");
  // Dropping earlier lines keeps the full comparison and the index into logs below exact.
  logs.clear();
  DebugExtension::Log();
  DebugExtension::Log(*context);
  DebugExtension::Log(12);
  DebugExtension::Log(0.5f, "blue");
  DebugExtension::Log("hit", context, "yellow");
  // A null context adds no name, but the separating space remains in the text.
  DebugExtension::Log("hit", nullptr);
  DebugExtension::Log(1, 2);
  DebugExtension::Log("a", "b", "green");
  DebugExtension::Log(1, true, context);
  std::vector<std::string> texts;
  for (auto& l : logs) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "-",
                       "-",
                       "<color=red>12</color>",
                       "<color=blue>0.5</color>",
                       "<color=yellow>hit</color> Piece",
                       "<color=red>hit</color> ",
                       "<color=red>1</color> <color=red>2</color>",
                       "<color=green>a</color> <color=green>b</color>",
                       "<color=red>1</color> <color=red>true</color> Piece",
                   }));
  EXPECT_EQ(logs[1].context, "Piece");
}

TEST_F(UtilitiesTest, AlphaTweenKeepsTheColourAndBelongsToTheGraphic) {
  auto* image = eng->world().CreateObject("Icon", nullptr, true)->AddComponent<engine::Image>();
  image->SetColor({0.2f, 0.4f, 0.6f, 1});
  engine::Tween t = TweenExtension::DOAlpha(*image, 0, 0.5f).SetEase(engine::Ease::Linear);
  // 13 frames are 0.26 s of 0.5 s, so a linear fade from 1 to 0 stands at 0.48. Another ease would
  // break this figure.
  Steps(13);
  engine::Color c = image->GetColor();
  EXPECT_NEAR(c.a, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(c.r, 0.2f);
  EXPECT_FLOAT_EQ(c.b, 0.6f);
  // Killing by the image finds the tween, which proves the image owns it, and the handle then
  // reports it inactive.
  EXPECT_EQ(engine::Tweens::Kill(*image), 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(UtilitiesTest, FancyJumpLastsItsDurationPlusOnePointTwoAndEndsWhereItStarted) {
  engine::GameObject* go = eng->world().CreateObject("Piece");
  go->transform().SetLocalScale({1, 1, 1});
  const Vec3 end{4, 0, 0};
  engine::Sequence seq = TweenExtension::DOFancyJump(go->transform(), end, 2, 1, 0.8f, 1.2f);
  // The 1 s duration plus a fixed 1.2 s.
  EXPECT_NEAR(seq.Duration(), 2.2f, 1e-4);
  EXPECT_TRUE(engine::Tweens::IsTweening(*go)) << "the sequence belongs to the scene object";
  Steps(8);  // 0.16 s: squashing
  EXPECT_LT(go->transform().LocalScale().y, 1);
  EXPECT_GT(go->transform().LocalScale().x, 1) << "the squash keeps the volume";
  // 118 frames in total are 2.36 s, past the sequence's 2.2 s, so position, scale and rotation
  // have reached their final values.
  Steps(110);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(Approximately(go->transform().Position(), end, 1e-3f));
  EXPECT_TRUE(Approximately(go->transform().LocalScale(), Vec3{1, 1, 1}, 1e-3f));
  EXPECT_LT(engine::Angle(go->transform().Rotation(), engine::Quat::Identity()), 0.5f);

  engine::GameObject* other = eng->world().CreateObject("Other");
  TweenExtension::DOFancyJump(other->transform(), end, 2, 1, 0.8f, 1.2f);
  // Killed before a frame has run. The sequence counts as one, not as its separate parts.
  EXPECT_EQ(engine::Tweens::Kill(*other), 1);
}

}  // namespace
