// Tween timing, loops, settings and the kinds of tweens, on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vec2;
using engine::Vec3;
using tweentest::Frames;
using tweentest::kFrame;

// Fixture for the tests that tween a bare float. GoogleTest builds a new one for each test, so
// value starts at 0 every time; tests that loop over a table have to set it back themselves.
class Tweening : public tweentest::TweenTest {
 protected:
  float value = 0;
  // The getter and setter capture the fixture, so a test can change value behind the tween's back
  // and the tween works on the same number. Two of these running at once would write over each
  // other.
  Tween FloatTo(float to, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration);
  }
};

// A quarter second of a half second tween is half way, hence 5. The last two step calls then close
// in on the end from one frame before it.
TEST_F(Tweening, ValueTweenMovesLinearlyAndCompletesInTheFrameItsTimeIsReached) {
  int completes = 0;
  Tween t = FloatTo(10, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
  EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
  // One frame short of the end the tween must still be alive. The next step alone has to write
  // exactly 10, end the tween and call OnComplete.
  Steps(Frames(0.25f) - 1);
  EXPECT_TRUE(t.IsActive());
  Steps(1);
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completes, 1);
  // Frames after the end must not call the callback a second time.
  Steps(5);
  EXPECT_EQ(completes, 1);
}

TEST_F(Tweening, TheDefaultEasingIsOutQuadAndIsOneSetting) {
  EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
  FloatTo(1, 1.0f);
  Seconds(0.25f);
  // OutQuad is 1 - (1 - t)², so at t = 0.25 the value is 1 - 0.5625 = 0.4375.
  EXPECT_NEAR(value, 1 - 0.75 * 0.75, 1e-6);

  // The new default applies to a tween made after it, which is then at a plain 0.25 after a
  // quarter second.
  Tweens::SetDefaultEase(Ease::Linear);
  float other = 0;
  Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
  Seconds(0.25f);
  EXPECT_NEAR(other, 0.25, 1e-6);
  // Unset stands for no choice and brings the built-in default back. The setting is shared by all
  // tweens, so leaving Linear here would change the next ones made without an ease.
  Tweens::SetDefaultEase(Ease::Unset);
  EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
}

// One row of the loop table: the value and whether the tween is still alive after the given number
// of seconds.
struct LoopCase {
  int loops;
  LoopType type;
  float seconds;
  float expected;
  bool active;
};

// The loop index and the time within the loop decide the value. At 1.25 s the second loop is a
// quarter done: Restart gives 2.5, Yoyo runs backwards to 10 - 2.5 = 7.5, and Incremental adds the
// finished loop for 10 + 2.5 = 12.5. With -1 the loops have no end; at 5.25 s five are finished,
// so Yoyo is again on a backward one and Incremental is at 50 + 2.5. Two Yoyo loops end back at 0,
// three at 10.
TEST_F(Tweening, LoopsRestartGoBackAndForthOrAddTheChangeAgain) {
  // 0 → 10 in 1 s, linear, sampled mid-loop and after the end.
  const LoopCase cases[] = {
      {1, LoopType::Restart, 0.25f, 2.5f, true},
      {3, LoopType::Restart, 1.25f, 2.5f, true},
      {3, LoopType::Restart, 2.5f, 5.0f, true},
      {3, LoopType::Restart, 3.5f, 10.0f, false},
      {2, LoopType::Yoyo, 1.25f, 7.5f, true},
      {2, LoopType::Yoyo, 2.5f, 0.0f, false},
      {3, LoopType::Yoyo, 3.5f, 10.0f, false},
      {3, LoopType::Incremental, 1.25f, 12.5f, true},
      {3, LoopType::Incremental, 2.5f, 25.0f, true},
      {3, LoopType::Incremental, 3.5f, 30.0f, false},
      {-1, LoopType::Restart, 5.25f, 2.5f, true},
      {-1, LoopType::Yoyo, 5.25f, 7.5f, true},
      {-1, LoopType::Incremental, 5.25f, 52.5f, true},
      {0, LoopType::Restart, 1.5f, 10.0f, false},  // 0 loops count as 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("loops " + std::to_string(c.loops) + " type " + std::to_string(int(c.type)) + " at " + std::to_string(c.seconds));
    value = 0;
    Tween t = FloatTo(10, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Seconds(c.seconds);
    EXPECT_NEAR(value, c.expected, 1e-4);
    EXPECT_EQ(t.IsActive(), c.active);
    // Endless tweens, and those sampled in the middle of a loop, would otherwise go on writing
    // value during the next case.
    t.Kill();
  }
}

// The log holds the order of the callbacks and not the number of frames: OnUpdate adds an entry
// only when the last one is something else. The two updates left in the expected list are
// therefore one for each loop.
TEST_F(Tweening, CallbacksRunInOrderOncePerMoment) {
  std::vector<std::string> log;
  FloatTo(1, 0.25f)
      .SetDelay(0.125f)
      .SetLoops(2)
      .OnStart([&] { log.push_back("start"); })
      .OnUpdate([&] { if (log.empty() || log.back() != "update") log.push_back("update"); })
      .OnStepComplete([&] { log.push_back("step"); })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  // Stops one frame before the delay runs out, where not even OnStart may have been called.
  Steps(tweentest::Frames(0.125f) - 1);
  EXPECT_TRUE(log.empty());  // still waiting out the delay
  // One more second covers the rest of the delay and both loops of 0.25 s. The last step callback
  // comes before complete, and kill closes the list even though nobody called Kill.
  Seconds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "step", "update", "step", "complete", "kill"}));
}

// The start is read when the delay ends and not when the tween is made. From 6 to 10, half way is
// 8; a start read at creation would have given 5.
TEST_F(Tweening, DelayedTweensReadTheirStartWhenTheyStart) {
  Tween t = FloatTo(10, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
  Seconds(0.125f);
  value = 6;  // moved by someone else during the delay
  Seconds(0.125f);
  // In the frame where the delay ends the tween is at progress 0, so it leaves the value it finds
  // there.
  EXPECT_EQ(value, 6);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 8);
  // Elapsed counts from the end of the delay, so half a second after creation it is only 0.25.
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
}

TEST_F(Tweening, RelativeEndsAddToTheStartAndFromStartsElsewhere) {
  value = 2;
  // The end is relative to the start: 2 + 3 = 5. Without SetRelative the tween would stop at 3.
  FloatTo(3, 0.25f).SetRelative();
  Seconds(0.5f);
  EXPECT_EQ(value, 5);

  value = 7;
  // From with a value replaces the start and leaves the end at 1, so half way is (3 + 1) / 2 = 2.
  // The 7 set before plays no part.
  FloatTo(1, 0.5f).SetEase(Ease::Linear).From(3.0f);
  EXPECT_EQ(value, 3);  // taken at once
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 2);

  value = 4;
  // From without a value swaps the ends: the given 8 becomes the start and the current 4 becomes
  // the end.
  FloatTo(8, 0.5f).SetEase(Ease::Linear).From();  // from 8 back to the current 4
  EXPECT_EQ(value, 8);
  Seconds(0.5f);
  EXPECT_EQ(value, 4);
}

// One step is enough to lock the settings. A delay of 5 s or three loops, had they been taken,
// would leave the tween active after the last second, so its ending on time shows that they were
// dropped.
TEST_F(Tweening, TimingSettingsAreRefusedOnceATweenRuns) {
  Tween t = FloatTo(10, 1.0f).SetEase(Ease::Linear);
  Steps(1);
  t.SetDelay(5).SetLoops(3).SetRelative();
  EXPECT_TRUE(Logged("ignored"));
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  Seconds(1);
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, SnappingWritesWholeNumbers) {
  std::vector<float> seen;
  // The setter records each value it is handed, so the rounding is checked on the way and not only
  // at the end.
  Tweens::To([&] { return value; }, [&](float v) { value = v; seen.push_back(v); }, 10.0f, 0.5f).SetSnapping();
  Seconds(0.5f);
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(seen.empty());
  for (float v : seen) EXPECT_EQ(v, std::round(v));
  EXPECT_EQ(value, 10);
}

// Both tweens run side by side, and only the one with SetUpdate(true) goes by real time. While the
// scale is 0 it reaches 0.25 and the other stays at 0; after the scale is back at 1 both gain
// another 0.25.
TEST_F(Tweening, TimeScaleZeroFreezesOnlyScaledTweens) {
  float real = 0;
  FloatTo(1, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  engine::Time::SetTimeScale(0);
  Seconds(0.25f);
  EXPECT_EQ(value, 0);
  EXPECT_FLOAT_EQ(real, 0.25f);
  engine::Time::SetTimeScale(1);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.5f);
}

// Progress is global scale × own scale × seconds, since the tween goes from 0 to 1 in 1 s.
TEST_F(Tweening, OwnTimeScaleSpeedsUpSlowsDownOrCompensates) {
  struct Case {
    float global, own, seconds, expected;
  };
  // For the first row that is 1 × 2 × 0.25 = 0.5. The last row needs special care in the tween,
  // because 0 × infinity is NaN in floating point and must still come out as no movement.
  const Case cases[] = {
      {1, 2, 0.25f, 0.5f},
      {1, 0.5f, 0.5f, 0.25f},
      {0.5f, 2, 0.25f, 0.25f},  // 1 / time scale: runs at real speed
      {1, -3, 0.25f, 0.0f},     // negative counts as 0
      {0, std::numeric_limits<float>::infinity(), 0.25f, 0.0f},  // infinite speed at time scale 0 stays put
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.global) + " x " + std::to_string(c.own));
    value = 0;
    // The scale is set before the tween is made and holds for the whole case.
    engine::Time::SetTimeScale(c.global);
    Tween t = FloatTo(1, 1.0f).SetEase(Ease::Linear).SetTimeScale(c.own);
    Seconds(c.seconds);
    EXPECT_NEAR(value, c.expected, 1e-5);
    t.Kill();
  }
  // The time scale is a global setting, and the last case leaves it at 0.
  engine::Time::SetTimeScale(1);
}

// A paused tween keeps its place: the quarter second spent in pause does not count, so after Play
// it goes on from 0.25 to 0.5.
TEST_F(Tweening, PausedTweensHoldAndPlayOn) {
  Tween t = FloatTo(1, 1.0f).SetEase(Ease::Linear);
  Seconds(0.25f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  t.Play();
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  // Restart writes the start value within the call, with no step in between, and the tween plays
  // on from there.
  t.Restart();
  EXPECT_EQ(value, 0);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(Tweening, CurveEasingFollowsTheCurve) {
  // Two keys with flat ends give the curve 3t² - 2t³. At t = 0.25 that is 0.1875 - 0.03125 =
  // 0.15625, well off the linear 0.25.
  engine::AnimationCurve flat{{0, 0, 0, 0}, {1, 1, 0, 0}};
  FloatTo(1, 1.0f).SetEase(flat);
  Seconds(0.25f);
  EXPECT_NEAR(value, 3 * 0.0625 - 2 * 0.015625, 1e-6);
  float linear = 0;
  // The curve gives a fraction of the change and not the value itself: 0.25 along a change of 2 is
  // 0.5.
  Tweens::To([&] { return linear; }, [&](float v) { linear = v; }, 2.0f, 1.0f).SetEase(engine::AnimationCurve::Linear01());
  Seconds(0.25f);
  EXPECT_NEAR(linear, 0.5, 1e-6);
}

TEST_F(Tweening, BackEasingOvershootsWithItsParameter) {
  FloatTo(1, 1.0f).SetEase(Ease::OutBack, 3.0f);
  Seconds(0.5f);
  const double s = 3, u = -0.5;
  EXPECT_NEAR(value, 1 + (s + 1) * u * u * u + s * u * u, 1e-5);
}

// A virtual tween has no getter, just a range and a callback. It calls once per frame and not at
// creation, so the list is exactly as long as the number of frames, and the entry at index
// Frames(0.25f) - 1 belongs to the half way frame.
TEST_F(Tweening, VirtualTweensOnlyCallBack) {
  std::vector<float> seen;
  Tweens::Virtual(10, 20, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Seconds(0.5f);
  ASSERT_EQ(seen.size(), static_cast<size_t>(Frames(0.5f)));
  EXPECT_FLOAT_EQ(seen[Frames(0.25f) - 1], 15);
  EXPECT_EQ(seen.back(), 20);
}

// Each component is interpolated by itself, and alpha counts as one of them: it goes from 1 down
// to 0 and stands at 0.75 after a quarter, while green has covered a quarter of 0.5.
TEST_F(Tweening, VectorAndColourValueTweens) {
  Vec3 v{};
  engine::Color c{0, 0, 0, 1};
  Vec2 p{};
  Tweens::To([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{4, 8, -4}, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return c; }, [&](engine::Color x) { c = x; }, engine::Color{1, 0.5f, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return p; }, [&](Vec2 x) { p = x; }, Vec2{2, 2}, 1.0f).SetEase(Ease::Linear);
  Seconds(0.25f);
  EXPECT_EQ(v, (Vec3{1, 2, -1}));
  EXPECT_FLOAT_EQ(c.g, 0.125f);
  EXPECT_FLOAT_EQ(c.a, 0.75f);
  EXPECT_EQ(p, (Vec2{0.5f, 0.5f}));
}

TEST_F(Tweening, LargeSettersAndGettersStillWork) {
  // Captures too big to live inside the tween go to the heap; behaviour is the same.
  std::string name = "a long enough text to force an allocation";
  double pad[4] = {1, 2, 3, 4};
  // The arithmetic on pad and name comes to 0 in both lambdas. It makes them use their captured
  // copies, so a capture damaged on its way to the heap would show up in value.
  Tweens::To([&, pad] { return value + static_cast<float>(pad[0] - 1); },
             [&, name, pad](float v) { value = v + static_cast<float>(name.size() - name.size() + pad[3] - 4); }, 1.0f, 0.5f)
      .SetEase(Ease::Linear);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

// ---- transforms ------------------------------------------------------------------------

TEST_F(Tweening, TransformTweensWriteWorldAndLocalValues) {
  auto* parent = Make("Parent");
  parent->transform().SetPosition({10, 0, 0});
  auto* go = Make("Child");
  // With false the child keeps its local position of zero, which puts it at the parent's (10, 0,
  // 0) in the world.
  go->transform().SetParent(&parent->transform(), false);
  auto& t = go->transform();
  // Move works in world space: half way from 10 to 14 is 12, which is 2 as seen from the parent.
  // The scale tween runs on the same transform and goes from 1 to 3, so it is at 2.
  Tweens::Move(t, {14, 4, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_TRUE(engine::Approximately(t.Position(), {12, 2, 0}));
  EXPECT_TRUE(engine::Approximately(t.LocalPosition(), {2, 2, 0}));
  EXPECT_TRUE(engine::Approximately(t.LocalScale(), {2, 2, 2}));
  // Kills both tweens of this transform while they are half done. Left alone, Move would go on
  // writing the position against the LocalMove that follows.
  Tweens::Kill(t);
  Tweens::LocalMove(t, {0, 0, 5}, 0.5f);
  Seconds(0.5f);
  EXPECT_EQ(t.LocalPosition(), (Vec3{0, 0, 5}));
  EXPECT_TRUE(engine::Approximately(t.Position(), {10, 0, 5}));
}

TEST_F(Tweening, RectTweensWriteAnchoredPositionAndSize) {
  auto* go = Make("Knob", true);
  auto* rect = go->rectTransform();
  ASSERT_NE(rect, nullptr);
  // The rect starts at anchored position 0 and size 100 × 100, so half way gives -150 for the
  // position and (100 + 200) / 2 = 150 by (100 + 50) / 2 = 75 for the size.
  Tweens::AnchorPos(*rect, {-300, 0}, 0.5f).SetEase(Ease::Linear);
  Tweens::SizeDelta(*rect, {200, 50}, 0.5f).SetEase(Ease::Linear);
  Seconds(0.25f);
  EXPECT_EQ(rect->AnchoredPosition(), (Vec2{-150, 0}));
  EXPECT_EQ(rect->SizeDelta(), (Vec2{150, 75}));
}

// One row of the rotation table. Each tween lasts 1 s, so the fraction is also the number of
// seconds to run.
struct RotateCase {
  const char* what;
  Vec3 start;
  Vec3 to;
  engine::RotateMode mode;
  float at;       // fraction of the 1 s tween
  Vec3 expected;  // Euler angles there
};

TEST_F(Tweening, RotationModesTakeTheirWay) {
  using engine::RotateMode;
  // Fast takes the smaller turn: from 350 to 10 is +20 through 360, so half way is 0; from 10 to
  // 300 is -70, so half way is 10 - 35 = -25. FastBeyond360 takes the numbers as they are: 290
  // degrees from 10, half way at 155. LocalAxisAdd turns by the given angles on top of the start.
  const RotateCase cases[] = {
      {"shorter way across 0", {0, 0, 350}, {0, 0, 10}, RotateMode::Fast, 0.5f, {0, 0, 0}},
      {"shorter way backwards", {0, 0, 10}, {0, 0, 300}, RotateMode::Fast, 0.5f, {0, 0, -25}},
      {"full way beyond 360", {0, 0, 0}, {0, 0, 720}, RotateMode::FastBeyond360, 0.25f, {0, 0, 180}},
      {"full way, the long way round", {0, 0, 10}, {0, 0, 300}, RotateMode::FastBeyond360, 0.5f, {0, 0, 155}},
      {"added about local axes", {0, 90, 0}, {90, 0, 0}, RotateMode::LocalAxisAdd, 1.0f, {90, 90, 0}},
      {"added half way", {0, 0, 0}, {0, 0, 200}, RotateMode::LocalAxisAdd, 0.5f, {0, 0, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* go = Make("Rot");
    auto& t = go->transform();
    t.SetLocalEulerAngles(c.start);
    Tweens::LocalRotate(t, c.to, 1.0f, c.mode).SetEase(Ease::Linear);
    Seconds(c.at);
    // A finished LocalAxisAdd is compared with the product start * added, in that order, which is
    // what turning about the object's own axes means. The other rows compare with the Euler angles
    // in the table.
    engine::Quat expected = c.mode == RotateMode::LocalAxisAdd && c.at == 1.0f
                                ? engine::Quat::Euler(c.start) * engine::Quat::Euler(c.to)
                                : engine::Quat::Euler(c.expected);
    // Compares orientations and not Euler numbers, as one orientation can be written with
    // different angles, such as 0 and 360.
    EXPECT_LT(engine::Angle(t.LocalRotation(), expected), 0.05f);
    // Removes the object together with its unfinished tween; the step gives the engine a frame to
    // do so before the next case.
    engine::Destroy(*go);
    Steps(1);
  }
}

TEST_F(Tweening, IncrementalSpinAddsAFullTurnEachLoop) {
  auto* go = Make("Spinner");
  auto& t = go->transform();
  // Each loop adds another 10 degrees to where the last one ended. After 1.125 / 0.25 = 4.5 loops
  // that makes 45.
  Tweens::LocalRotate(t, {0, 0, 10}, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Seconds(1.125f);  // 4 loops and a half
  EXPECT_LT(engine::Angle(t.LocalRotation(), engine::Quat::Euler(0, 0, 45)), 0.05f);
}

TEST_F(Tweening, QuaternionRotationTakesTheShorterArc) {
  auto* go = Make("Pivot");
  auto& t = go->transform();
  engine::Quat start = engine::Quat::Euler(0, 30, 0);
  t.SetRotation(start);
  // The end lies 90 degrees from the start. Half way along the shorter arc is 45 from both ends;
  // along the longer one of 270 degrees it would be 135 from both.
  engine::Quat end = start * engine::Quat::AngleAxis(90, engine::Vec3::Back());
  Tweens::RotateQuaternion(t, end, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_NEAR(engine::Angle(t.Rotation(), start), 45, 0.05);
  EXPECT_NEAR(engine::Angle(t.Rotation(), end), 45, 0.05);
  Seconds(0.5f);
  EXPECT_LT(engine::Angle(t.Rotation(), end), 0.01f);
}

TEST_F(Tweening, ScaleFromZeroStartsAtOnce) {
  auto* go = Make("Popup");
  // From writes the zero scale within the call, so no frame shows the object at full size before
  // the tween takes over. The easing overshoots on the way but still ends on 1.15.
  Tweens::Scale(go->transform(), 1.15f, 0.25f).From(Vec3{0, 0, 0}).SetEase(Ease::OutBack);
  EXPECT_EQ(go->transform().LocalScale(), (Vec3{0, 0, 0}));
  Seconds(0.25f);
  EXPECT_TRUE(engine::Approximately(go->transform().LocalScale(), {1.15f, 1.15f, 1.15f}));
}

// One row of the jump table: number of hops, their height, the moment of the sample in seconds and
// the position expected there.
struct JumpCase {
  int jumps;
  float power;
  float at;
  Vec3 expected;
};

// The path is the straight line plus a parabola for each hop, with height power × 4h(1 - h), where
// h is the fraction of the current hop. One hop of 2 sampled at 0.25 gives 2 × 4 × 0.25 × 0.75 =
// 1.5. With two hops the same moment is the top of the first, hence 2, and at 0.5 the object
// touches the line between the hops. A negative power dips below it.
TEST_F(Tweening, JumpsHopAboveTheStraightPathAndLandExactly) {
  const JumpCase cases[] = {
      {1, 2, 0.25f, {1, 1.5f, 0}},
      {1, 2, 0.5f, {2, 2, 0}},
      {2, 2, 0.25f, {1, 2, 0}},
      {2, 2, 0.5f, {2, 0, 0}},
      {1, -1, 0.5f, {2, -1, 0}},
      {0, 2, 0.5f, {2, 2, 0}},  // at least one hop
      {1, 2, 1.0f, {4, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.jumps) + " jumps of " + std::to_string(c.power) + " at " + std::to_string(c.at));
    auto* go = Make("Jumper");
    Tweens::Jump(go->transform(), {4, 0, 0}, c.power, c.jumps, 1.0f).SetEase(Ease::Linear);
    Seconds(c.at);
    EXPECT_TRUE(engine::Approximately(go->transform().Position(), c.expected, 1e-4f));
    engine::Destroy(*go);
    Steps(1);
  }
  auto* dot = Make("Dot", true);
  dot->rectTransform()->SetAnchoredPosition({0, 0});
  // The same hop on an anchored position: half way it is at -30 along the line and a full -100 off
  // it, and it lands on the end without a remainder.
  Tweens::AnchorJump(*dot->rectTransform(), {-60, 0}, -100, 1, 0.25f).SetEase(Ease::Linear);
  Seconds(0.125f);
  EXPECT_EQ(dot->rectTransform()->AnchoredPosition(), (Vec2{-30, -100}));
  Seconds(0.125f);
  EXPECT_EQ(dot->rectTransform()->AnchoredPosition(), (Vec2{-60, 0}));
}

// ---- components of other modules ---------------------------------------------------------

class FakeImage : public engine::Component {
 public:
  // The tween functions take this class though the engine doesn't know it, so they reach it
  // through these member functions. Their names and signatures must stay as the tween functions
  // expect.
  float FillAmount() const { return fill; }
  void SetFillAmount(float f) { fill = f; ++writes; }
  engine::Color GetColor() const { return color; }
  void SetColor(engine::Color c) { color = c; }
  float fill = 1;
  int writes = 0;
  engine::Color color{1, 0.5f, 0.25f, 1};
};

struct FakeMaterial {  // not an engine object: no target, no liveness
  std::map<std::string, engine::Color> colors;
  std::map<std::string, float> floats;
  // at() throws for a name that is not there, so a test has to put the property in before a tween
  // reads it.
  engine::Color GetColor(const std::string& n) const { return colors.at(n); }
  void SetColor(const std::string& n, engine::Color c) { colors[n] = c; }
  float GetFloat(const std::string& n) const { return floats.at(n); }
  void SetFloat(const std::string& n, float f) { floats[n] = f; }
};

TEST_F(Tweening, ComponentTweensBelongToTheComponent) {
  auto* go = Make("Bar");
  auto* image = go->AddComponent<FakeImage>();
  // Fill and fade are two separate tweens with the same component as target.
  Tween fill = Tweens::FillAmount(*image, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(*image, 0.0f, 1.0f).SetEase(Ease::Linear);
  EXPECT_EQ(fill.Target(), image);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(image->fill, 0.75f);
  EXPECT_FLOAT_EQ(image->color.a, 0.75f);
  EXPECT_EQ(image->color.g, 0.5f);  // fade leaves the colour alone
  EXPECT_TRUE(Tweens::IsTweening(*image));
  // Being busy is a matter of the component and not of the whole object, so the transform beside
  // it has no tweens.
  EXPECT_FALSE(Tweens::IsTweening(go->transform()));
  // Kill returns how many tweens it ended, here the fill and the fade, both with most of their
  // second still to go.
  EXPECT_EQ(Tweens::Kill(*image), 2);
  Tweens::Color(*image, engine::Color{0, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(image->color.r, 0.5f);
}

TEST_F(Tweening, MaterialPropertiesByName) {
  FakeMaterial m;
  m.colors["_Color"] = {1, 1, 1, 1};
  m.floats["_R"] = 0;
  Tweens::MaterialColor(m, "_Color", engine::Color{0, 0, 1, 1}, 0.5f).SetEase(Ease::Linear);
  Tweens::MaterialFloat(m, "_R", 2.0f, 0.5f).SetEase(Ease::Linear);
  // Shares _Color with the colour tween, which writes whole colours with alpha 1. The fade has to
  // change alpha alone and come after it: red then stays at the other tween's 0.5 while alpha is
  // half way from 1 to 0.5.
  Tweens::MaterialFade(m, "_Color", 0.5f, 0.5f).SetEase(Ease::Linear);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(m.colors["_Color"].r, 0.5f);
  EXPECT_FLOAT_EQ(m.colors["_Color"].a, 0.75f);
  EXPECT_FLOAT_EQ(m.floats["_R"], 1.0f);
}

// ---- frame order, waiting and errors -------------------------------------------------------

class Watcher : public engine::Component {
 public:
  // Must be set before the first step, because both callbacks use it without checking for null.
  engine::Transform* watched = nullptr;
  std::vector<std::string> seen;
  void Update() override { seen.push_back("update " + std::to_string(watched->Position().x)); }
  void LateUpdate() override { seen.push_back("late " + std::to_string(watched->Position().x)); }
};

// A frame is 1/64 s here, so a move of 64 units in 1 s is one unit per frame. In the same frame
// Update still sees 0 and LateUpdate already sees 1, which places the tweens between the two.
TEST_F(Tweening, TweensAdvanceBetweenUpdateAndLateUpdate) {
  auto* go = Make("Moving");
  auto* w = go->AddComponent<Watcher>();
  w->watched = &go->transform();
  Tweens::Move(go->transform(), {64, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Steps(1);
  ASSERT_EQ(w->seen.size(), 2u);
  EXPECT_EQ(w->seen[0], "update 0.000000");
  EXPECT_EQ(w->seen[1], "late 1.000000");
}

// Three ways for a routine to wait for the same tween. Each one notes the frame in which it got
// going again.
class Waiter : public engine::Component {
 public:
  Tween tween;
  // -1 means the routine has not come back from its wait.
  int64_t resumedAt = -1;
  engine::Routine WaitIt() {
    co_await engine::WaitForCompletion(tween);
    resumedAt = engine::Time::FrameCount();
  }
  engine::Routine AwaitDirectly() {
    co_await tween;
    resumedAt = engine::Time::FrameCount();
  }
  engine::Routine AwaitWaitObject() {
    // The wait object is a local of the routine and so lives in the coroutine's frame, which keeps
    // it alive while the routine is suspended on it.
    engine::TweenWait wait(tween);
    co_await engine::WaitFor(wait);
    resumedAt = engine::Time::FrameCount();
  }
};

TEST_F(Tweening, RoutinesWaitUntilATweenCompletesOrIsKilled) {
  auto* go = Make("Waiter");
  auto* w = go->AddComponent<Waiter>();
  w->tween = FloatTo(1, 0.25f);
  // The routine reads tween when it runs, so the member has to be assigned before the start.
  w->StartRoutine(w->WaitIt());
  Seconds(0.25f);
  EXPECT_EQ(w->resumedAt, -1);  // completed in this frame's tweens phase; seen next frame
  Steps(1);
  EXPECT_EQ(w->resumedAt, engine::Time::FrameCount());

  w->resumedAt = -1;
  w->tween = FloatTo(2, 5.0f);
  w->StartRoutine(w->AwaitDirectly());
  Steps(3);
  EXPECT_EQ(w->resumedAt, -1);
  // Being killed ends the wait as well; the tween itself had almost 5 s left.
  w->tween.Kill();
  Steps(1);
  EXPECT_EQ(w->resumedAt, engine::Time::FrameCount());

  w->resumedAt = -1;
  w->tween = FloatTo(3, 0.125f);
  w->StartRoutine(w->AwaitWaitObject());
  Seconds(0.125f);
  EXPECT_EQ(w->resumedAt, -1);
  Steps(1);
  EXPECT_EQ(w->resumedAt, engine::Time::FrameCount());

  w->resumedAt = -1;
  w->tween = Tween();  // an empty handle does not wait at all
  // The routine runs up to its first real wait inside StartRoutine. With nothing to wait for it
  // gets to the end there, so the frame number is set without a step.
  w->StartRoutine(w->WaitIt());
  EXPECT_NE(w->resumedAt, -1);
}

TEST_F(Tweening, ExceptionsFromCallbacksAreLoggedAndTheFrameGoesOn) {
  float other = 0;
  FloatTo(1, 0.125f).OnComplete([] { throw std::runtime_error("boom in complete"); });
  Tweens::To([&] { return other; }, [&](float v) {
    other = v;
    // The value is stored before the throw, and the last write of exactly 1 is outside the
    // throwing range. That other still reaches 1 shows that the tween was kept running after its
    // setter threw.
    if (v > 0.5f && v < 1) throw std::runtime_error("boom in setter");
  }, 1.0f, 0.25f);
  Seconds(0.25f);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(Logged("EXCEPTION std::runtime_error: boom in complete"));
  EXPECT_TRUE(Logged("EXCEPTION std::runtime_error: boom in setter"));
}

// Whoever asks first creates the manager. Install, the engine's subsystem lookup and Current must
// then all lead to that same object and not make a second one.
TEST_F(Tweening, TheFacilityIsOneSubsystemMadeOnFirstUseOrInstalled) {
  engine::TweenManager* made = Tweens::Manager();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&Tweens::Install(*eng), made);
  EXPECT_EQ(eng->GetSubsystem<engine::TweenManager>(), made);
  EXPECT_EQ(engine::TweenManager::Current(), made);
}

TEST(TweenFrames, TweensEndInTheFrameTheirTimeIsDueAtAnyFrameRate) {
  // Frame times like 1/50 s are not exact in binary; the sums must not cost a frame.
  const auto dir = std::filesystem::temp_directory_path() / ("bolt-tween-fps-" + std::to_string(::getpid()));
  engine::Log::SetConsoleEnabled(false);
  for (int fps : {30, 50, 60, 90, 120}) {
    for (float seconds : {0.3f, 0.5f, 1.0f, 2.5f}) {
      SCOPED_TRACE(std::to_string(fps) + " fps, " + std::to_string(seconds) + " s");
      engine::EngineConfig cfg;
      cfg.virtualClock = true;
      cfg.targetFrameRate = fps;
      // The engines of all the cases share one directory, whose name holds the process id so that
      // test runs going on at the same time keep apart.
      cfg.dataDir = dir;
      cfg.usePreferences = false;
      engine::Engine eng(cfg);
      int completedAt = -1, delayedAt = -1, frame = 0;
      // Both callbacks note the loop counter as it stands when they run, that is, the number of
      // the step that ended the tween.
      Tweens::Virtual(0, 1, seconds, [](float) {}).OnComplete([&] { completedAt = frame; });
      Tweens::Virtual(0, 1, seconds, [](float) {}).SetDelay(seconds).OnComplete([&] { delayedAt = frame; });
      // Rounds because the product need not be a whole number: 0.3 s at 50 frames per second is
      // due in frame 15, and with an equal delay in front in frame 30.
      const int due = static_cast<int>(std::lround(seconds * fps));
      // Goes on past the later due frame, so a tween that ends late gives a wrong frame number and
      // not just -1.
      for (frame = 1; frame <= 3 * due; ++frame) eng.Step();
      EXPECT_EQ(completedAt, due);
      EXPECT_EQ(delayedAt, 2 * due);
    }
  }
  engine::Log::SetConsoleEnabled(true);
  std::filesystem::remove_all(dir);
}

TEST(TweensWithoutEngine, MakeEmptyHandlesAndCountNothing) {
  engine::Log::SetConsoleEnabled(false);
  std::vector<std::string> errors;
  // The listener holds a reference to a local list and has to be removed before the test returns,
  // or a later message would write into a list that is gone.
  auto key = engine::Log::MessageReceived().Add([&](const std::string& t, const std::string&, engine::LogType) { errors.push_back(t); });
  float x = 0;
  // Without an engine the result is an empty handle, and the settings chained to it have to do
  // nothing. The calls below check the same for killing, completing and counting.
  Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([] {});
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(t.Duration(), 0);
  t.Kill();
  t.Complete();
  EXPECT_EQ(Tweens::KillAll(), 0);
  EXPECT_EQ(Tweens::CompleteAll(), 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_FALSE(Tweens::Sequence().Append(t).IsActive());
  engine::Log::MessageReceived().Remove(key);
  engine::Log::SetConsoleEnabled(true);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("no engine"), std::string::npos);
}

}  // namespace

// CompleteAll re-enters the very tween whose callback is running. Without a guard it would call
// that callback again, and so on without end; the counts show that each end is reported once.
TEST_F(Tweening, CompletingEverythingFromAnEndCallbackDoesNotRepeatIt) {
  // Each tween's own end callback completes all tweens, itself included, while it is ending.
  struct Case {
    const char* name;
    int loops;
    bool fromStep;  // complete from OnStepComplete instead of OnComplete
  };
  const Case cases[] = {{"one loop, from OnComplete", 1, false}, {"three loops, from OnComplete", 3, false},
                        {"three loops, from OnStepComplete", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int steps = 0, completes = 0, kills = 0;
    FloatTo(1, 0.25f)
        .SetLoops(c.loops)
        .OnStepComplete([&, c] {
          ++steps;
          if (c.fromStep) Tweens::CompleteAll();
        })
        .OnComplete([&, c] {
          ++completes;
          if (!c.fromStep) Tweens::CompleteAll();
        })
        .OnKill([&] { ++kills; });
    // Long enough for three loops of 0.25 s.
    Seconds(1);
    // From the first loop's end it jumps to the end; the running step callback is not re-entered.
    EXPECT_EQ(steps, c.fromStep ? 1 : c.loops);
    // However the end was reached, complete and kill are each called once.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
  }
}

TEST_F(Tweening, KillCallbacksOfADestroyedTargetRunAfterItsDestruction) {
  // Marks the moment at which the object's own components are told about its destruction. The list
  // must be handed over before that, as it is right after AddComponent.
  struct Noter : engine::Component {
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override { log->push_back("OnDestroy"); }
  };
  std::vector<std::string> log;
  auto* go = Make("Target");
  go->AddComponent<Noter>()->log = &log;
  // A reference that turns false once the object is gone, unlike the raw pointer, so the callback
  // can ask whether its target still exists.
  engine::Ref<engine::GameObject> target(go);
  Tweens::Move(go->transform(), {1, 0, 0}, 1.0f).OnKill([&] {
    log.push_back(target ? "kill, target alive" : "kill, target gone");
    // From here it is safe to destroy again, at once.
    if (target) eng->world().DestroyImmediate(*target);
  });
  // Lets the tween get going first, so that the destruction hits a running one.
  Steps(2);
  eng->world().DestroyImmediate(*go);
  EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy"}));  // held back until the frame's destruction phase
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy", "kill, target gone"}));
}
