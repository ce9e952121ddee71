#pragma once
// A set of confetti effects: the particle effect of each child, played together.

#include <vector>

#include "engine/core/object.h"
#include "shell/singleton.h"

namespace engine { class ParticleEffect; }

namespace Main::Scripts::GamePlay::Confetti {

class LevelConfetti : public Singleton<LevelConfetti> {
 public:
  /// One entry per child, in order; empty for a child without a particle effect.
  std::vector<engine::Ref<engine::ParticleEffect>> _confetti;
  /// Plays every effect; throws MissingObjectError at an empty entry (the ones before it play).
  void ParticlePlay();

 protected:
  void Awake() override;
};

}  // namespace Main::Scripts::GamePlay::Confetti
