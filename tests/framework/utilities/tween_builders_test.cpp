// The blend-shape and camera-body tween builders, driven by the engine's tween facility on the
// virtual clock (0.02 s frames).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/blend_shapes.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tweens.h"
#include "framework/utilities/tween_extension.h"
#include "utilities_fixture.h"

namespace utilities_test {
namespace {

using engine::Vec3;

// Runs each tween builder against a real component, steps the engine a known number of frames and
// reads the component back. The table test wraps every builder in a Built, so one loop can check
// the start, a middle value, the end and the kill for both weights and offsets; Near compares the
// values and Text prints them on failure. The other two tests cover indices that are refused and
// components destroyed while their tween runs. The engine, the frame stepping and the captured log
// lines come from UtilitiesTest.
bool Near(Vec3 a, Vec3 b) { return (a - b).Length() < 1e-4f; }
std::string Text(Vec3 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")"; }

// The pointers these helpers return are borrowed from the engine's world; the base fixture drops
// the engine in TearDown.
class TweenBuilderTest : public UtilitiesTest {
 protected:
  // Three different weights, so a write to the wrong index shows up. Indices 0 to 2 are valid and
  // 3 is the first one past the end.
  engine::BlendShapes* Shapes() {
    auto* s = eng->world().CreateObject("Face")->AddComponent<engine::BlendShapes>();
    s->SetBlendShapeWeights({10, 20, 30});
    return s;
  }
  engine::GameObject* Vcam() {
    engine::GameObject* go = eng->world().CreateObject("Vcam");
    go->AddComponent<engine::VirtualCamera>();
    return go;
  }
};

// What one case builds: the tween, the object it must belong to, and how to read what it moves.
struct Built {
  engine::Tween tween;
  // Kept as the common base, so Kill can be given any of the component types.
  const engine::Object* target = nullptr;
  // Holds a raw component pointer, so it may be called only while that component lives.
  std::function<Vec3()> read;
};

TEST_F(TweenBuilderTest, EachBuilderMovesItsValueToTheTargetOverItsDurationAndBelongsToItsBody) {
  constexpr float kDuration = 0.5f;  // 25 frames
  struct Case {
    const char* what;
    // A factory rather than a finished tween, because the loop builds each case twice, each time
    // on a new object.
    std::function<Built()> build;
    Vec3 start;  // read right after building
    Vec3 end;
  };
  // Blend shapes read as (the tweened weight, the other two): only the named one may move.
  const Case cases[] = {
      {"blend shape to a target",
       [&] {
         auto* s = Shapes();
         return Built{TweenExtension::DOBlendShape(*s, 1, 80, kDuration), s,
                      [s] { return Vec3{s->GetBlendShapeWeight(1), s->GetBlendShapeWeight(0), s->GetBlendShapeWeight(2)}; }};
       },
       {20, 10, 30}, {80, 10, 30}},
      {"blend shape from a value to a target",
       [&] {
         auto* s = Shapes();
         // Shape 2 starts at weight 30, so reading 50 before any frame has run shows that the
         // builder writes the from value at once.
         return Built{TweenExtension::DOBlendShape(*s, 2, 50, 0, kDuration), s,
                      [s] { return Vec3{s->GetBlendShapeWeight(2), s->GetBlendShapeWeight(0), s->GetBlendShapeWeight(1)}; }};
       },
       {50, 10, 20}, {0, 10, 20}},
      {"framing body offset",
       [&] {
         auto* b = Vcam()->AddComponent<engine::CameraFraming>();
         // Set before building, to show that the tween starts from the value the body has at that
         // moment.
         b->trackedObjectOffset = {1, 2, 3};
         return Built{TweenExtension::DOCameraOffSet(*b, {4, 5, 6}, kDuration), b, [b] { return b->trackedObjectOffset; }};
       },
       {1, 2, 3}, {4, 5, 6}},
      {"follow body offset",
       [&] {
         auto* b = Vcam()->AddComponent<engine::CameraFollow>();
         // No offset is set first, so the expected start (0, 0, -10) is the component's own
         // default.
         return Built{TweenExtension::DOCameraOffSet(*b, {0, 5, -5}, kDuration), b, [b] { return b->followOffset; }};
       },
       {0, 0, -10}, {0, 5, -5}},
      {"orbital follow body offset",
       [&] {
         auto* b = Vcam()->AddComponent<engine::CameraOrbitalFollow>();
         return Built{TweenExtension::DOCameraOffSet(*b, {3, 0, 0}, kDuration), b, [b] { return b->followOffset; }};
       },
       {0, 0, -10}, {3, 0, 0}},
      {"aim body offset",
       [&] {
         auto* b = Vcam()->AddComponent<engine::CameraAim>();
         return Built{TweenExtension::DOCameraAimOffSet(*b, {0, 1, 0}, kDuration), b, [b] { return b->trackedObjectOffset; }};
       },
       {0, 0, 0}, {0, 1, 0}},
      {"group aim body offset",
       [&] {
         auto* b = Vcam()->AddComponent<engine::CameraGroupAim>();
         b->trackedObjectOffset = {1, 1, 1};
         return Built{TweenExtension::DOCameraAimOffSet(*b, {-1, -1, -1}, kDuration), b, [b] { return b->trackedObjectOffset; }};
       },
       {1, 1, 1}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b = c.build();
    ASSERT_TRUE(b.tween.IsActive());
    EXPECT_TRUE(Near(b.read(), c.start)) << Text(b.read());
    // 12 frames are 0.24 s of 0.5 s, so the value must have left its start without reaching its
    // end.
    Steps(12);
    const Vec3 mid = b.read();
    EXPECT_FALSE(Near(mid, c.start) || Near(mid, c.end)) << "half way: " << Text(mid);
    // 26 frames in all, 0.52 s: one more than the 25 needed, so rounding in the summed frame times
    // cannot leave the tween unfinished.
    Steps(14);
    EXPECT_TRUE(Near(b.read(), c.end)) << Text(b.read());
    EXPECT_FALSE(b.tween.IsActive());

    // Made again, it is found and ended through its body.
    Built again = c.build();
    // The count is 1 because the second build made a new component that owns just this tween.
    EXPECT_EQ(engine::Tweens::Kill(*again.target), 1);
  }
}

TEST_F(TweenBuilderTest, BlendShapeIndexThatNamesNoShapeMakesNoTweenAndChangesNothing) {
  auto* s = Shapes();
  for (int index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    // Cleared for each index, so the two lines counted below are one from each overload.
    logs.clear();
    EXPECT_FALSE(TweenExtension::DOBlendShape(*s, index, 90, 0.5f).IsActive());
    EXPECT_FALSE(TweenExtension::DOBlendShape(*s, index, 5, 90, 0.5f).IsActive());
    EXPECT_EQ(LinesWith("no blend shape " + std::to_string(index)).size(), 2u);
  }
  // 0.6 s, longer than the 0.5 s asked for, so a tween made by mistake would have changed a weight
  // by now.
  Steps(30);
  EXPECT_EQ(s->GetBlendShapeWeight(0), 10);
  EXPECT_EQ(s->GetBlendShapeWeight(1), 20);
  EXPECT_EQ(s->GetBlendShapeWeight(2), 30);
  // Reading past the last shape gives 0, which also shows that no fourth weight was added.
  EXPECT_EQ(s->GetBlendShapeWeight(3), 0);
}

TEST_F(TweenBuilderTest, TweenEndsWithItsBodyAndNeverWritesToItAgain) {
  auto* shapes = Shapes();
  engine::GameObject* cam = Vcam();
  auto* framing = cam->AddComponent<engine::CameraFraming>();
  engine::Tween weight = TweenExtension::DOBlendShape(*shapes, 0, 100, 1);
  engine::Tween offset = TweenExtension::DOCameraOffSet(*framing, {9, 9, 9}, 1);
  Steps(5);
  // One target goes with its whole object, the other as a single component whose object stays.
  engine::Destroy(shapes->gameObject());
  engine::Destroy(*framing);
  Steps(30);  // a write into the freed components would be caught by the address sanitizer
  // Only 35 of the 50 frames in 1 s have run, so the tweens cannot have ended by finishing.
  EXPECT_FALSE(weight.IsActive());
  EXPECT_FALSE(offset.IsActive());
}

}  // namespace
}  // namespace utilities_test
