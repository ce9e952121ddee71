#pragma once
// Particles on a canvas: bursts of small quads flying out from the element's pivot, in the
// element's local units. Simulated headless; a drawing backend only reads Particles().

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct UIParticle {
  Vec2 position;  ///< element's local units, pivot at the origin
  Vec2 velocity;  ///< units per second
  Color color;
  float size = 0;
  float age = 0;
  float lifetime = 0;
};

/// Authored as {"type": "UIParticleEmitter", "burstCount": 12, "lifetime": 0.5, "speed": 400,
/// "startColor": "#FFD040", "startSize": 24}.
class UIParticleEmitter : public Component {
 public:
  /// Emits the authored burst (BurstCount particles).
  void Play() { Burst(burstCount_); }
  /// Emits `count` particles now (negative counts emit nothing; the live total stays within MaxParticles).
  void Burst(int count);
  /// Removes every live particle.
  void Clear() { particles_.clear(); }
  /// Advances the particles by `dt` seconds (Update does this with the frame time).
  void Simulate(float dt);
  /// True while particles are alive.
  bool IsPlaying() const { return !particles_.empty(); }

  /// Particle settings for new particles: count per Play(), seconds alive, units per second,
  /// colour, size in units, and the live-particle cap.
  int BurstCount() const { return burstCount_; }
  void SetBurstCount(int n) { burstCount_ = n < 0 ? 0 : n; }
  float Lifetime() const { return lifetime_; }
  void SetLifetime(float s) { lifetime_ = s < 0 ? 0 : s; }
  float Speed() const { return speed_; }
  void SetSpeed(float v) { speed_ = v; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  float StartSize() const { return startSize_; }
  void SetStartSize(float s) { startSize_ = s < 0 ? 0 : s; }
  int MaxParticles() const { return maxParticles_; }
  void SetMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }
  /// Plays a burst each time the emitter's object becomes active and the emitter enabled.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  /// Ages with unscaled time (keeps going while the game is paused) instead of scaled time.
  bool UnscaledTime() const { return unscaledTime_; }
  void SetUnscaledTime(bool on) { unscaledTime_ = on; }

  /// Live particles now (oldest first in Particles()).
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<UIParticle>& Particles() const { return particles_; }
  /// Particles emitted since the component was made.
  int64_t EmittedCount() const { return emitted_; }
  /// Bursts that emitted at least one particle.
  int64_t BurstsPlayed() const { return bursts_; }

  void Fields(FieldArchive& a) override;

 protected:
  void OnEnable() override;
  void OnDisable() override { Clear(); }
  void Update() override;

 private:
  // Room made ahead for at most this many particles; a larger cap grows as it fills.
  static constexpr int kMaxReserve = 4096;
  void Reserve();

  int burstCount_ = 10;
  float lifetime_ = 0.5f;
  float speed_ = 300;
  Color startColor_ = Color::White();
  float startSize_ = 20;
  int maxParticles_ = 500;
  bool playOnAwake_ = false;
  bool unscaledTime_ = false;

  std::vector<UIParticle> particles_;
  int64_t emitted_ = 0;
  int64_t bursts_ = 0;
};

}  // namespace engine
