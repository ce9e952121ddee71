#pragma once
// Plays the level's confetti whenever its own object is switched on: placed on the success
// overlay, the confetti celebrates every win.

#include "engine/core/component.h"

namespace Main::Scripts::GamePlay::Confetti {

class ConfettiOnEnable : public engine::Component {
 protected:
  void OnEnable() override;
};

}  // namespace Main::Scripts::GamePlay::Confetti
