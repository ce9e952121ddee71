/*
 * Sorts what enters the volume by the marker components on the collider's object and writes the
 * outcome into the piece each marker refers to. The three checks are independent, so an object
 * with several markers runs several branches. A halt lasts until the stored marker leaves, while a
 * corner is handled on each entry and has no exit step.
 */
#include "game/gameplay/screw_collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/playable_object.h"
#include "game/managers/audio_manager.h"

namespace Main::Scripts::GamePlay::Screw {
namespace {
using Object::PlayableObject;
using Object::PlayableObjectCorner;
using Object::PlayableObjectScrewCollider;
using Object::PlayableObjectTrigger;
}  // namespace

void ScrewCollider::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (auto* trigger = go.GetComponent<PlayableObjectTrigger>(); trigger && !playableTrigger) {
    playableTrigger = true;
    playableObjeTrigger = trigger;
    screwCollision = !screwCollision;
    if (PlayableObject* piece = trigger->playableObject) {
      piece->movementState = 0;
      piece->screwCollision = screwCollision;
    }
    // Tests _audio alone, which stays true through the guard period: an entry during that time
    // still halts the piece, but it is silent and its exit starts no second timer.
    if (!_audio) {
      _audio = true;
      _audioState = true;
      if (auto* audio = Managers::Audio::AudioManager::Instance()) audio->AudioPlay(Managers::Audio::AudioManager::kBump);
    }
  }
  if (auto* screw = go.GetComponent<PlayableObjectScrewCollider>(); screw && !state) {
    state = true;
    count = count == 0 ? 1 : 0;
    if (PlayableObject* piece = screw->playableObject) {
      piece->screwInputCollision = true;
      piece->screwColliderCount = count;
    }
  }
  if (auto* corner = go.GetComponent<PlayableObjectCorner>()) {
    if (PlayableObject* piece = corner->playableObject) {
      piece->CornerIdChanged(corner->colliderId);
      piece->MovementBooleanChanged();
    }
  }
}

void ScrewCollider::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (go.GetComponent<PlayableObjectScrewCollider>() && state) state = false;
  auto* trigger = go.GetComponent<PlayableObjectTrigger>();
  // Comparing with the stored marker keeps another piece's exit from releasing the one held here.
  if (trigger && playableTrigger && playableObjeTrigger.Get() == trigger) {
    if (PlayableObject* piece = trigger->playableObject) {
      piece->movementState = 1;
      piece->screwCollision = false;
    }
    playableTrigger = false;
    if (_audio && _audioState) {
      _audioState = false;
      StartRoutine(ResetBoolean());
    }
  }
}

engine::Routine ScrewCollider::ResetBoolean() {
  co_await engine::WaitSeconds(kGuardSeconds);
  _audio = false;
}

}  // namespace Main::Scripts::GamePlay::Screw
