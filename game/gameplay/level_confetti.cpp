/*
 * Collects the particle effect of each direct child on waking and plays them all on request.
 */
#include "game/gameplay/level_confetti.h"

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_effect.h"

namespace Main::Scripts::GamePlay::Confetti {

void LevelConfetti::Awake() {
  // Children without an effect still get an entry, so the index in the error message matches the
  // child's position.
  for (engine::Transform* child : transform().Children())
    _confetti.emplace_back(child->gameObject().GetComponent<engine::ParticleEffect>());
}

void LevelConfetti::ParticlePlay() {
  for (size_t i = 0; i < _confetti.size(); ++i) {
    if (!_confetti[i]) throw engine::MissingObjectError("LevelConfetti: child " + std::to_string(i) + " has no particle effect");
    _confetti[i]->Play();
  }
}

}  // namespace Main::Scripts::GamePlay::Confetti
