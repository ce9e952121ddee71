/*
 * Starts the LevelConfetti singleton's effects when this component is enabled, and does nothing
 * without one.
 */
#include "game/gameplay/confetti_on_enable.h"

#include "game/gameplay/level_confetti.h"

namespace Main::Scripts::GamePlay::Confetti {

void ConfettiOnEnable::OnEnable() {
  if (LevelConfetti* confetti = LevelConfetti::Instance()) confetti->ParticlePlay();
}

}  // namespace Main::Scripts::GamePlay::Confetti
