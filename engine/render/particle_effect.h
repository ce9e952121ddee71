#pragma once
// Particle effects simulated on the CPU: bursts at the start of every cycle plus an optional
// steady rate, particles flying out in random directions, ageing and dying. The simulation runs
// headless; a drawing backend only reads Particles().

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

/// One live particle, in world space.
struct Particle {
  Vec3 position;
  Vec3 velocity;  ///< world units per second
  Color color;
  float size = 0;
  float age = 0;       ///< seconds since emission
  float lifetime = 0;  ///< seconds it lives in total
};

/// Authored as {"type": "ParticleEffect", "looping": false, "duration": 1, "burstCount": 20,
/// "startColor": "#FF8800", "startLifetime": 0.6, "startSpeed": 3, "playOnAwake": true}.
///
/// States: stopped → Play() → playing (emitting) → the cycle ends without looping, or Stop():
/// emission ends and the remaining particles live out; a non-looping effect counts as playing
/// until its last particle has died, a stopped one no longer counts as playing at once.
class ParticleEffect : public Component {
 public:
  /// The most live particles an effect may be authored to hold, and the largest authored burst.
  static constexpr int kParticleLimit = 100000;
  /// The largest authored steady rate, particles per second.
  static constexpr float kRateLimit = 100000;
  /// Starts emitting from the beginning of a cycle (the first burst is emitted now). Does
  /// nothing while already playing.
  void Play();
  /// Stops emitting; live particles age out. IsPlaying() is false from now on.
  void Stop();
  /// Removes every live particle at once; the play state is unchanged.
  void Clear();
  /// Emits `count` particles now, whether playing or not (negative counts emit nothing).
  void Emit(int count);
  /// Advances the simulation by `dt` seconds (Update does this with the scaled frame time).
  void Simulate(float dt);

  /// Played and not finished: emitting, or a finished non-looping cycle with particles left.
  bool IsPlaying() const { return playing_; }
  /// Still producing particles (bursts or rate) in this play.
  bool IsEmitting() const { return emitting_; }
  /// Playing or with particles left.
  bool IsAlive() const { return playing_ || !particles_.empty(); }

  /// Cycles repeat (with a burst at each start) until Stop().
  bool Looping() const { return looping_; }
  void SetLooping(bool loop) { looping_ = loop; }
  /// Length of one cycle in seconds (at least 0.01).
  float Duration() const { return duration_; }
  void SetDuration(float seconds);
  /// Particles emitted at the start of every cycle.
  int BurstCount() const { return burstCount_; }
  void SetBurstCount(int count) { burstCount_ = count < 0 ? 0 : count; }
  /// Particles emitted per second while emitting.
  float RateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float rate) { rateOverTime_ = rate < 0 ? 0 : rate; }
  /// Colour of particles emitted from now on.
  Color StartColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  /// Seconds each new particle lives (not negative).
  float StartLifetime() const { return startLifetime_; }
  void SetStartLifetime(float seconds) { startLifetime_ = seconds < 0 ? 0 : seconds; }
  /// World units per second.
  float StartSpeed() const { return startSpeed_; }
  void SetStartSpeed(float speed) { startSpeed_ = speed; }
  /// Size of new particles in world units (not negative).
  float StartSize() const { return startSize_; }
  void SetStartSize(float size) { startSize_ = size < 0 ? 0 : size; }
  /// Fraction of standard gravity (9.81 down) acting on particles.
  float GravityModifier() const { return gravityModifier_; }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  /// Plays each time the effect's object becomes active and the effect enabled.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  /// Live particles beyond this are not emitted.
  int MaxParticles() const { return maxParticles_; }
  void SetMaxParticles(int max) { maxParticles_ = max < 0 ? 0 : max; }
  /// Material the particles are drawn with (may be null).
  engine::Material* GetMaterial() const { return material_; }
  void SetMaterial(engine::Material* m) { material_ = m; }

  /// Live particles now.
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  /// The live particles, oldest first.
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Particles emitted since the component was made.
  int64_t EmittedCount() const { return emitted_; }
  /// Times Play() started the effect.
  int64_t PlayCount() const { return plays_; }
  /// Seconds into the current cycle.
  float CycleTime() const { return time_; }

  void Fields(FieldArchive& a) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Sanitize();

  bool looping_ = true;
  float duration_ = 1;
  int burstCount_ = 10;
  float rateOverTime_ = 0;
  Color startColor_ = Color::White();
  float startLifetime_ = 1;
  float startSpeed_ = 2;
  float startSize_ = 0.1f;
  float gravityModifier_ = 0;
  bool playOnAwake_ = true;
  int maxParticles_ = 1000;
  engine::Material* material_ = nullptr;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float rateCarry_ = 0;  // fractional particles owed by the steady rate
  int64_t emitted_ = 0;
  int64_t plays_ = 0;
};

}  // namespace engine
