#pragma once
// A trigger volume around one of the board's screws. It halts a piece whose trigger enters it,
// clears a piece whose own screw enters it, and makes a piece's rest marker that reaches it the
// current one.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/gameplay/sound_guard.h"

namespace Main::Scripts::GamePlay::Object { class PlayableObjectTrigger; }

namespace Main::Scripts::GamePlay::Screw {

class ScrewCollider : public engine::Component, public SoundGuard {
 public:
  /// A piece's screw collider is inside.
  bool state = false;
  /// A piece's trigger is inside.
  bool playableTrigger = false;
  engine::Ref<::Main::Scripts::GamePlay::Object::PlayableObjectTrigger> playableObjeTrigger;
  /// 0 or 1; flips on every entry of a piece's screw collider, never reset.
  int32_t count = 0;
  /// Flips on every entry of a piece's trigger, never reset.
  bool screwCollision = false;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  /// The guard period: 0.1 s of scaled time, then the sound may play again.
  engine::Routine ResetBoolean();
};

}  // namespace Main::Scripts::GamePlay::Screw
