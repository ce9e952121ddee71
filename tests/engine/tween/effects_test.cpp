// Punches and shakes: they stay within their strength and end exactly where they started.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "tween_fixture.h"

namespace {

using engine::Tweens;
using engine::Vec3;
using tweentest::Frames;

// Plays punch and shake effects on newly made objects and checks that every axis stays inside its
// limit, that something visibly moves, and that the pose comes back at the end. Each table row
// picks the position, scale or rotation call. Effects::Play then steps the engine one frame at a
// time and folds each offset into an Extent, whose per-axis peaks the assertions read. The last
// two tests check completing early and repeating a shake from the same seed.
enum class Prop { Position, Rotation, Scale };

struct Extent {
  Vec3 maxUp{}, maxDown{};  // largest offset above and below the start, per axis
  // Both peaks begin at zero and only grow, so an axis that never drops below its start keeps
  // maxDown at 0. Offsets of 0.3 and then −0.1 leave maxUp 0.3 and maxDown 0.1.
  void Add(Vec3 off) {
    for (int i = 0; i < 3; ++i) {
      maxUp[i] = std::max(maxUp[i], off[i]);
      maxDown[i] = std::max(maxDown[i], -off[i]);
    }
  }
};

class Effects : public tweentest::TweenTest {
 protected:
  // Plays the tween to its end, recording the offsets from the start every frame.
  Extent Play(engine::Transform& t, Prop prop, float duration) {
    Extent e;
    // The start is read here, before the first step, so callers must not step the engine between
    // creating the tween and calling Play.
    const Vec3 p0 = t.LocalPosition(), s0 = t.LocalScale();
    const engine::Quat r0 = t.LocalRotation();
    for (int i = 0; i < Frames(duration); ++i) {
      Steps(1);
      if (prop == Prop::Position) e.Add(t.LocalPosition() - p0);
      else if (prop == Prop::Scale) e.Add(t.LocalScale() - s0);
      else {
        // Offsets about the local axes, as Euler degrees in (−180, 180].
        Vec3 d = (r0.Inverse() * t.LocalRotation()).EulerAngles();
        // A reading of 350 becomes −10, so a small swing backwards counts as 10 down and not 350
        // up.
        for (int k = 0; k < 3; ++k) if (d[k] > 180) d[k] -= 360;
        e.Add(d);
      }
    }
    return e;
  }
};

struct PunchCase {
  Prop prop;
  Vec3 punch;
  float duration;
  int vibrato;
  float elasticity;
};

TEST_F(Effects, PunchesStayWithinThePunchAndEndExactlyAtTheStart) {
  const PunchCase cases[] = {
      {Prop::Scale, {0.4f, 0.4f, 0.4f}, 0.25f, 2, 0.5f},    // a short, soft pop
      {Prop::Scale, {0.9f, 0.9f, 0.9f}, 0.25f, 2, 0.5f},
      {Prop::Position, {0, 2, 0}, 1.0f, 10, 1.0f},
      {Prop::Position, {1, 0, -3}, 0.5f, 5, 0.0f},         // no swing back past the start
      {Prop::Position, {2, 0, 0}, 0.5f, 0, 2.0f},          // vibrato and elasticity out of range
      {Prop::Rotation, {0, 0, 30}, 0.5f, 6, 0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("punch " + std::to_string(c.punch.x) + "," + std::to_string(c.punch.y) + "," + std::to_string(c.punch.z) +
                 " vibrato " + std::to_string(c.vibrato) + " elasticity " + std::to_string(c.elasticity));
    auto* go = Make("Punched");
    auto& t = go->transform();
    t.SetLocalPosition({3, -1, 2});
    t.SetLocalScale({1, 2, 1});
    t.SetLocalEulerAngles({10, 20, 30});
    const Vec3 p0 = t.LocalPosition(), s0 = t.LocalScale();
    const engine::Quat r0 = t.LocalRotation();
    if (c.prop == Prop::Position) Tweens::PunchPosition(t, c.punch, c.duration, c.vibrato, c.elasticity);
    else if (c.prop == Prop::Scale) Tweens::PunchScale(t, c.punch, c.duration, c.vibrato, c.elasticity);
    else Tweens::PunchRotation(t, c.punch, c.duration, c.vibrato, c.elasticity);
    Extent e = Play(t, c.prop, c.duration);
    // Mirrors the range the effect is expected to apply: the row with elasticity 2 is held to the
    // limit for 1.
    float elasticity = std::clamp(c.elasticity, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
      const float p = c.punch[i], tol = c.prop == Prop::Rotation ? 0.01f : 1e-5f;
      // The peaks are swapped for a negative punch: with −3 on z, maxDown is the movement towards
      // the punch and maxUp the swing back.
      float towards = p >= 0 ? e.maxUp[i] : e.maxDown[i];
      float away = p >= 0 ? e.maxDown[i] : e.maxUp[i];
      EXPECT_LE(towards, std::fabs(p) + tol) << "axis " << i;
      // A scale punch of 0.4 with elasticity 0.5 may swing back by 0.2 at most. With elasticity 0,
      // or on an axis with no punch, only the tolerance is left.
      EXPECT_LE(away, std::fabs(p) * elasticity + tol) << "axis " << i;
      if (p != 0) {
        EXPECT_GT(towards, 0.5f * std::fabs(p)) << "axis " << i;  // it did punch
      }
    }
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_EQ(t.LocalPosition(), p0);
    EXPECT_EQ(t.LocalScale(), s0);
    // Rotation is compared by the angle between the two quaternions, while position and scale must
    // match exactly.
    EXPECT_LT(engine::Angle(t.LocalRotation(), r0), 1e-3f);
    // Destruction takes effect at the end of a frame, so one more step removes the object before
    // the next case.
    engine::Destroy(*go);
    Steps(1);
  }
}

struct ShakeCase {
  Prop prop;
  Vec3 strength;
  float duration;
  int vibrato;
  float randomness;
  bool fadeOut;
};

TEST_F(Effects, ShakesStayWithinTheirStrengthAndEndExactlyAtTheStart) {
  const ShakeCase cases[] = {
      {Prop::Rotation, {0, 0, 12}, 0.375f, 5, 35, true},    // one axis only
      {Prop::Rotation, {0, 0, -9}, 0.375f, 5, 35, true},    // a negative strength
      {Prop::Rotation, {2, 2, 2}, 0.25f, 3, 2, true},       // small, nearly straight
      {Prop::Rotation, {20, 20, 20}, 0.25f, 6, 10, true},
      {Prop::Position, {1, 1, 1}, 1.0f, 10, 90, false},
      {Prop::Position, {0.5f, 0, 2}, 0.5f, 8, 180, true},
      {Prop::Scale, {0.2f, 0.2f, 0}, 0.5f, 4, 45, true},
  };
  // Seeded once for the whole table, so the cases share one random stream; adding or moving a row
  // can change the shakes of the rows after it.
  engine::Random::InitState(1234);
  for (const auto& c : cases) {
    SCOPED_TRACE("strength " + std::to_string(c.strength.x) + "," + std::to_string(c.strength.y) + "," +
                 std::to_string(c.strength.z) + " vibrato " + std::to_string(c.vibrato));
    auto* go = Make("Shaken");
    auto& t = go->transform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({0, 45, 0});
    const Vec3 p0 = t.LocalPosition(), s0 = t.LocalScale();
    const engine::Quat r0 = t.LocalRotation();
    if (c.prop == Prop::Position) Tweens::ShakePosition(t, c.duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
    else if (c.prop == Prop::Scale) Tweens::ShakeScale(t, c.duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
    else Tweens::ShakeRotation(t, c.duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
    Extent e = Play(t, c.prop, c.duration);
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
      // A strength of −9 bounds the movement to 9 degrees either way, since a shake has no
      // preferred side.
      const float s = std::fabs(c.strength[i]), tol = c.prop == Prop::Rotation ? 0.02f : 1e-5f;
      EXPECT_LE(e.maxUp[i], s + tol) << "axis " << i;
      EXPECT_LE(e.maxDown[i], s + tol) << "axis " << i;
      if (s == 0) {
        EXPECT_LE(std::max(e.maxUp[i], e.maxDown[i]), tol) << "axis " << i << " must not move";
      }
      // One axis passing a fifth of its strength is enough, for example 2.4 degrees for a strength
      // of 12. This keeps a shake that does nothing from passing the upper limits.
      if (s > 0 && std::max(e.maxUp[i], e.maxDown[i]) > 0.2f * s) moved = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(t.LocalPosition(), p0);
    EXPECT_EQ(t.LocalScale(), s0);
    EXPECT_LT(engine::Angle(t.LocalRotation(), r0), 1e-3f);
    engine::Destroy(*go);
    Steps(1);
  }
}

TEST_F(Effects, AShakeCompletedEarlyEndsAtTheStart) {
  auto* go = Make("Card");
  auto& t = go->transform();
  Tweens::ShakeRotation(t, 1.0f, 20.0f, 6, 10);
  Tweens::PunchScale(t, {0.5f, 0.5f, 0.5f}, 1.0f, 3, 1);
  Steps(5);
  // Both effects have the transform as target, so one call ends the two of them after five of
  // their 64 frames. The expected pose is that of a new object.
  EXPECT_EQ(Tweens::Complete(t), 2);
  EXPECT_LT(engine::Angle(t.LocalRotation(), engine::Quat::Identity()), 1e-3f);
  EXPECT_EQ(t.LocalScale(), Vec3::One());
}

TEST_F(Effects, TheSameSeedShakesTheSameWay) {
  auto run = [&] {
    engine::Random::InitState(99);
    auto* go = Make("Shaken");
    Tweens::ShakePosition(go->transform(), 0.5f, 1.0f, 10, 90);
    // Read halfway, after 16 of 32 frames. At the end both runs would be back at the start and
    // would match whatever the seed.
    Seconds(0.25f);
    Vec3 p = go->transform().LocalPosition();
    engine::Destroy(*go);
    Steps(1);
    return p;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
