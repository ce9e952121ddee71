// Particle effects on the virtual clock (0.02 s per frame): bursts per cycle, looping, stop and
// clear, play-on-awake on activation, the particle cap and the time scale.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/particle_effect.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::ParticleEffect;

// Plays effects for a set number of frames and compares the counters with hand-worked values.
// Play() emits the first burst at once; later bursts, ageing and movement come from Step().
// EmittedCount() is a running total while ParticleCount() covers only live particles, so comparing
// them tells expired particles from ones never made.
class ParticleTest : public engine_test::EngineTest {
 protected:
  ParticleEffect* Make(bool looping, float duration, int burst, float lifetime, bool playOnAwake = false) {
    auto* go = World().CreateObject("Effect");
    // Kept inactive while it is set up: on an active object the component could wake as soon as it
    // is added, before its burst, duration and play-on-awake flag are in place.
    go->SetActive(false);
    auto* fx = go->AddComponent<ParticleEffect>();
    fx->SetLooping(looping);
    fx->SetDuration(duration);
    fx->SetBurstCount(burst);
    fx->SetStartLifetime(lifetime);
    fx->SetPlayOnAwake(playOnAwake);
    go->SetActive(true);
    return fx;
  }
};

TEST_F(ParticleTest, CyclesEmitBurstsAndEndAsConfigured) {
  // In the short-lived loop, 52 frames are 1.04 s: bursts at 0, 0.5 and 1.0 s emit 12, but only
  // the last 4, aged 0.04 s of their 0.1 s, are still alive.
  struct Case {
    const char* name;
    bool looping;
    float duration, lifetime;
    int burst, frames;
    int64_t emitted;
    int alive;
    // A one-shot counts as playing until its cycle is over and its last particle is gone: at 0.6 s
    // a 0.5 s cycle with 1 s particles still plays, while one with 0.3 s particles has ended.
    bool playing;
  } cases[] = {
      // 50 frames = 1 s.
      {"one shot, particles still alive", false, 1.0f, 2.0f, 5, 25, 5, 5, true},
      {"one shot, cycle over but particles left", false, 0.5f, 1.0f, 5, 30, 5, 5, true},
      {"one shot, everything over", false, 0.5f, 0.3f, 5, 30, 5, 0, false},
      {"loop: a burst at 0, 0.5 and 1.0 s", true, 0.5f, 10.0f, 4, 50, 12, 12, true},
      {"loop: short-lived particles", true, 0.5f, 0.1f, 4, 52, 12, 4, true},
      {"empty burst", false, 0.2f, 1.0f, 0, 5, 0, 0, true},
  };
  for (const auto& c : cases) {
    ParticleEffect* fx = Make(c.looping, c.duration, c.burst, c.lifetime);
    fx->Play();
    Step(c.frames);
    EXPECT_EQ(fx->EmittedCount(), c.emitted) << c.name;
    EXPECT_EQ(fx->ParticleCount(), c.alive) << c.name;
    EXPECT_EQ(fx->IsPlaying(), c.playing) << c.name;
    // Further cycles of a loop are not counted as plays.
    EXPECT_EQ(fx->PlayCount(), 1) << c.name;
    engine::World().DestroyImmediate(fx->gameObject());
  }
}

TEST_F(ParticleTest, PlayWhilePlayingDoesNotRestart) {
  ParticleEffect* fx = Make(false, 1.0f, 3, 5.0f);
  fx->Play();
  Step(10);
  fx->Play();
  EXPECT_EQ(fx->PlayCount(), 1);
  EXPECT_EQ(fx->EmittedCount(), 3);
  // Ten frames of 0.02 s: the second Play did not set the cycle clock back to 0.
  EXPECT_NEAR(fx->CycleTime(), 0.2f, 1e-4f);
}

TEST_F(ParticleTest, StopEndsPlayingAtOnceWhileParticlesLiveOut) {
  ParticleEffect* fx = Make(true, 0.2f, 2, 0.5f);
  fx->Play();
  Step(5);  // 0.1 s
  fx->Stop();
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_FALSE(fx->IsEmitting());
  EXPECT_TRUE(fx->IsAlive());
  // One second, in which a running loop would burst every 0.2 s and the first particles pass their
  // 0.5 s lifetime.
  Step(50);
  EXPECT_EQ(fx->EmittedCount(), 2) << "no more bursts after Stop";
  EXPECT_FALSE(fx->IsAlive());

  // Play after Stop starts a new cycle with a new burst.
  fx->Play();
  EXPECT_EQ(fx->PlayCount(), 2);
  EXPECT_EQ(fx->ParticleCount(), 2);
  fx->Clear();
  EXPECT_EQ(fx->ParticleCount(), 0);
  EXPECT_TRUE(fx->IsPlaying()) << "Clear leaves the play state";
}

TEST_F(ParticleTest, PlayOnAwakeReplaysOnEveryActivationFromScratch) {
  ParticleEffect* fx = Make(false, 1.0f, 6, 5.0f, /*playOnAwake=*/true);
  // Checked without a step, so activation itself has to start the effect and emit the burst.
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_EQ(fx->ParticleCount(), 6);
  fx->gameObject().SetActive(false);
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_EQ(fx->ParticleCount(), 0) << "switching the object off clears the effect";
  fx->gameObject().SetActive(true);
  EXPECT_EQ(fx->PlayCount(), 2);
  EXPECT_EQ(fx->ParticleCount(), 6);
}

TEST_F(ParticleTest, ParticlesStartAtTheEmitterWithTheStartColourOfTheirTime) {
  ParticleEffect* fx = Make(false, 1.0f, 3, 5.0f);
  fx->transform().SetPosition({4, 5, 6});
  fx->SetStartSpeed(10);
  fx->SetStartColor(engine::Color::Red());
  // Position, speed and colour are set first because Play emits at once with the values it finds.
  fx->Play();
  for (const auto& p : fx->Particles()) {
    EXPECT_EQ(p.position, engine::Vec3(4, 5, 6));
    EXPECT_NEAR(p.velocity.Length(), 10.0f, 1e-3f);
    EXPECT_EQ(p.color, engine::Color::Red());
  }
  fx->SetStartColor(engine::Color::Blue());
  fx->Emit(1);
  // Emit appends, so the front particle is from the burst and the back one is new.
  EXPECT_EQ(fx->Particles().front().color, engine::Color::Red()) << "a colour change keeps live particles";
  EXPECT_EQ(fx->Particles().back().color, engine::Color::Blue());
  Step(5);
  EXPECT_GT(engine::Distance(fx->Particles().front().position, {4, 5, 6}), 0.9f) << "0.1 s at speed 10";
}

TEST_F(ParticleTest, TheCapAndAFrozenClockHoldParticlesBack) {
  ParticleEffect* fx = Make(true, 0.1f, 10, 100.0f);
  fx->SetMaxParticles(25);
  fx->Play();
  Step(50);
  EXPECT_EQ(fx->ParticleCount(), 25);
  // Bursts of 10 reach 20, then only 5 of the third fit under the cap. Particles held back are not
  // counted as emitted.
  EXPECT_EQ(fx->EmittedCount(), 25);

  engine::Time::SetTimeScale(0);
  ParticleEffect* frozen = Make(false, 0.1f, 3, 0.05f);
  frozen->Play();
  // 20 frames would be 0.4 s at normal speed, well past the 0.05 s lifetime.
  Step(20);
  EXPECT_EQ(frozen->ParticleCount(), 3) << "time scale 0 freezes ageing";
  engine::Time::SetTimeScale(1);
  Step(5);
  EXPECT_EQ(frozen->ParticleCount(), 0);
}

}  // namespace
