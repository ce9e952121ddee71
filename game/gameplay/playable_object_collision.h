#pragma once
// A contact sensor on each piece: a held or moving piece that touches another piece halts while
// they touch, and a sounding contact counts one wrong move when it ends.

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/gameplay/sound_guard.h"

namespace Main::Scripts::GamePlay::Object {

class PlayableObject;

/// Authored on the piece (beside its body collider) as {"type": "PlayableObjectCollision", "playableObject": {"ref": n}}.
class PlayableObjectCollision : public engine::Component, public SoundGuard {
 public:
  engine::Ref<PlayableObject> playableObject;
  bool playableTrigger = false;
  engine::Ref<PlayableObject> playableObjeTrigger;

  engine::Routine ResetBoolean();
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void Fields(engine::FieldArchive& a) override;
};

}  // namespace Main::Scripts::GamePlay::Object
