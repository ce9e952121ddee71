#include "engine/ui/ui_particle_emitter.h"

#include <algorithm>

#include "engine/core/field_archive.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace engine {

void UIParticleEmitter::Burst(int count) {
  count = std::min(count, maxParticles_ - ParticleCount());
  if (count <= 0) return;
  // Room for the whole cap at the first burst (if the fields did not make it): later bursts reuse it.
  Reserve();
  for (int i = 0; i < count; ++i) {
    Vec2 dir = Random::InsideUnitCircle();
    float len = dir.Length();
    dir = len > 1e-5f ? dir / len : Vec2{0, 1};
    UIParticle p;
    p.velocity = dir * speed_;
    p.color = startColor_;
    p.size = startSize_;
    p.lifetime = lifetime_;
    particles_.push_back(p);
  }
  emitted_ += count;
  ++bursts_;
}

void UIParticleEmitter::Reserve() {
  const size_t room = static_cast<size_t>(std::min(maxParticles_, kMaxReserve));
  if (particles_.capacity() < room) particles_.reserve(room);
}

void UIParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const UIParticle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

void UIParticleEmitter::OnEnable() {
  if (playOnAwake_) Play();
}

void UIParticleEmitter::Update() { Simulate(unscaledTime_ ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void UIParticleEmitter::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("burstCount", burstCount_);
  a("lifetime", lifetime_);
  a("speed", speed_);
  a("startColor", startColor_);
  a("startSize", startSize_);
  a("maxParticles", maxParticles_);
  a("playOnAwake", playOnAwake_);
  a("unscaledTime", unscaledTime_);
  if (a.Reading()) {
    SetBurstCount(burstCount_);
    SetLifetime(lifetime_);
    SetStartSize(startSize_);
    SetMaxParticles(maxParticles_);
    // Room for the authored cap as soon as it is known, so that bursts during play (the fill bar's
    // at every landing icon) allocate nothing.
    Reserve();
  }
}

}  // namespace engine
