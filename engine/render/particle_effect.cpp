/*
 * Drives a particle effect as a small state machine stepped by time. Update passes the frame time
 * to Simulate, which ages and moves the live particles, drops expired ones, then emits from the
 * steady rate and at cycle wraps. Play, the rate and the wraps go through Emit, where the particle
 * cap is applied. Enabling may start play; disabling stops it and clears the particles.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.01f;
}  // namespace

void ParticleEffect::Play() {
  // A finished one-shot still counts as playing while particles remain, so restarting it early
  // needs Stop first.
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  rateCarry_ = 0;
  ++plays_;
  Emit(burstCount_);
}

void ParticleEffect::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleEffect::Clear() { particles_.clear(); }

void ParticleEffect::SetDuration(float seconds) { duration_ = std::max(seconds, kMinDuration); }

void ParticleEffect::Emit(int count) {
  if (count <= 0) return;
  // Particles over the cap are dropped, not postponed: with a cap of 1000 and 990 live, a burst of
  // 20 adds 10. Lowering the cap below the live count makes room negative, hence the clamp to 0.
  int room = maxParticles_ - ParticleCount();
  count = std::min(count, std::max(room, 0));
  if (count == 0) return;
  // Room for the whole effect at the first burst: later bursts of a pooled effect reuse it.
  if (particles_.capacity() < static_cast<size_t>(maxParticles_)) particles_.reserve(static_cast<size_t>(maxParticles_));
  Vec3 origin = transform().Position();
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    p.velocity = Random::OnUnitSphere() * startSpeed_;
    p.color = startColor_;
    p.size = startSize_;
    p.lifetime = startLifetime_;
    particles_.push_back(p);
  }
  emitted_ += count;
}

void ParticleEffect::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move what exists, then emit: new particles start at age 0 on the emitter.
  Vec3 gravity{0, -kGravity * gravityModifier_ * dt, 0};
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity;
    p.position += p.velocity * dt;
  }
  // Expiry runs before emission so freed room is usable in the same step; remove_if keeps the
  // oldest-first order.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (emitting_) {
    if (rateOverTime_ > 0) {
      // At rate 10 and dt 0.25, 2.5 are owed: 2 are emitted and 0.5 carries over, so the next step
      // emits 3.
      rateCarry_ += rateOverTime_ * dt;
      int n = static_cast<int>(std::floor(rateCarry_));
      rateCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    time_ += dt;
    // A long step can cross several cycles: duration 1 and dt 2.5 from time 0 give two bursts and
    // leave 0.5. The loop relies on a positive duration to make progress.
    while (time_ >= duration_) {
      if (!looping_) {
        time_ = duration_;
        emitting_ = false;
        break;
      }
      time_ -= duration_;
      Emit(burstCount_);
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleEffect::OnEnable() {
  if (playOnAwake_) Play();
}

void ParticleEffect::OnDisable() {
  Stop();
  Clear();
}

void ParticleEffect::Update() { Simulate(Time::DeltaTime()); }

void ParticleEffect::Sanitize() {
  // Reading writes the fields directly, so passing them back through the setters applies the same
  // lower bounds as code-made changes.
  SetDuration(duration_);
  SetBurstCount(burstCount_);
  SetRateOverTime(rateOverTime_);
  SetStartLifetime(startLifetime_);
  SetStartSize(startSize_);
  SetMaxParticles(maxParticles_);
}

void ParticleEffect::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("looping", looping_);
  a("duration", duration_);
  a("burstCount", burstCount_, FieldLimits<int>{0, kParticleLimit});
  a("rateOverTime", rateOverTime_, FieldLimits<float>{0, kRateLimit});
  a("startColor", startColor_);
  a("startLifetime", startLifetime_);
  a("startSpeed", startSpeed_);
  a("startSize", startSize_);
  a("gravityModifier", gravityModifier_);
  a("playOnAwake", playOnAwake_);
  a("maxParticles", maxParticles_, FieldLimits<int>{0, kParticleLimit});
  a("material", material_);
  if (a.Reading()) {
    Sanitize();
    // Room for the authored maximum as soon as it is known: pooled copies are made when their
    // pool is, so their first bursts during play allocate nothing.
    particles_.reserve(static_cast<size_t>(maxParticles_));
  }
}

}  // namespace engine
