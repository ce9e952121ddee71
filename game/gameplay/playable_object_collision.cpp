/*
 * Turns contact callbacks into a halt and a later release of the piece in playableObject. Enter
 * stores one other piece and sets movementState to 0; the exit of that same object sets it back to
 * 1. The inherited sound flags link the two callbacks: a wrong move is counted on exit only if
 * enter went through its sound branch.
 */
#include "game/gameplay/playable_object_collision.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "game/gameplay/playable_object.h"
#include "game/managers/audio_manager.h"
#include "game/managers/level_controller.h"

namespace Main::Scripts::GamePlay::Object {

void PlayableObjectCollision::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("playableObject", playableObject);
}

void PlayableObjectCollision::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* go = collision.gameObject();
  PlayableObject* other = go ? go->GetComponent<PlayableObject>() : nullptr;
  PlayableObject* own = playableObject;
  // While playableTrigger is set, a second piece's contact is ignored, and its exit later fails
  // the identity test in OnCollisionExit.
  if (!other || playableTrigger || !own || own->playableObjectState != ObjectState::NonSelectable) return;
  playableTrigger = true;
  playableObjeTrigger = other;
  own->Collision();
  own->movementState = 0;
  if (!_audio && !_audioState) {
    if (auto* audio = Managers::Audio::AudioManager::Instance()) audio->AudioPlay(Managers::Audio::AudioManager::kBump);
    _audio = true;
    _audioState = true;
  }
}

void PlayableObjectCollision::OnCollisionExit(const engine::Collision& collision) {
  if (!playableTrigger) return;
  engine::GameObject* go = collision.gameObject();
  if (!go || !playableObjeTrigger || go != &playableObjeTrigger->gameObject()) return;
  if (PlayableObject* own = playableObject) own->movementState = 1;
  playableTrigger = false;
  // _audio stays set here, so a touch within the next 0.1 s still halts the piece but adds no
  // wrong move.
  if (_audioState && _audio) {
    _audioState = false;
    if (auto* level = Managers::Level::LevelController::Instance()) level->wrongMoveCount += 1;
    // The contact also ends when this piece is switched off (cleared): no guard can run on it then.
    if (IsActiveAndEnabled()) StartRoutine(ResetBoolean());
  }
}

engine::Routine PlayableObjectCollision::ResetBoolean() {
  co_await engine::WaitSeconds(kGuardSeconds);
  _audio = false;
}

}  // namespace Main::Scripts::GamePlay::Object
