/*
 * Runs a board obstacle: each frame it checks the camera view, and on contact it notifies the
 * piece that touched it. Obstacles of both kinds switch themselves off when out of view, and only
 * dynamic ones are pushed. For static ones, playableTrigger holds one piece at a time from contact
 * enter to exit, while the two audio flags limit how often the bump sounds.
 */
#include "game/gameplay/obstacle_object.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "framework/utilities/particle_pooler.h"
#include "framework/utilities/useful_functions.h"
#include "game/gameplay/playable_object.h"
#include "game/managers/audio_manager.h"

namespace Main::Scripts::GamePlay::Obstacle {
namespace {
using Object::PlayableObject;
}  // namespace

void ObstacleObject::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("obstacleObjectType", obstacleObjectType);
  a("obstacleBody", obstacleBody);
}

// A dynamic obstacle is tested afresh on each call. A static one gathers the inputs of the test
// and repeats it only when one of them differs from the stored set.
bool ObstacleObject::InView() {
  const engine::Vec3 position = transform().Position();
  if (obstacleObjectType != ObstacleObjectType::Static) return UsefulFunctions::IsPositionInsideCamera(position);
  // Everything the projection reads: the camera, its world placement (its transform and those
  // above it), its settings and the screen size.
  engine::Camera* cam = UsefulFunctions::MainCamera();
  ViewInputs now;
  now.position = position;
  if (cam) {
    now.orthographic = cam->Orthographic();
    now.fieldOfView = cam->FieldOfView();
    now.orthographicSize = cam->OrthographicSize();
    now.viewport = cam->ViewportRect();
  }
  now.screenWidth = engine::Screen::Width();
  now.screenHeight = engine::Screen::Height();
  // The camera itself is compared too, since another camera could have identical settings.
  if (cam && viewCamera_.Get() == cam && cameraPlacement_.Matches(cam->transform()) && now == view_) return inView_;
  inView_ = UsefulFunctions::IsPositionInsideCamera(position, cam);
  view_ = now;
  viewCamera_ = cam;
  if (cam) cameraPlacement_.Take(cam->transform());
  return inView_;
}

void ObstacleObject::Update() {
  if (!InView()) {
    // Update stops running once the object is off, so nothing here switches it back on.
    gameObject().SetActive(false);
    return;
  }
  if (obstacleObjectType == ObstacleObjectType::Dynamic && !_isShake && obstacleBody)
    obstacleBody->AddForce({0, 0, kDriftForce}, engine::ForceMode::Force);
}

// While one piece is latched, contacts from others are ignored until that piece leaves.
void ObstacleObject::OnCollisionEnter(const engine::Collision& collision) {
  if (obstacleObjectType != ObstacleObjectType::Static || playableTrigger) return;
  engine::GameObject* other = collision.gameObject();
  PlayableObject* piece = other ? other->GetComponent<PlayableObject>() : nullptr;
  if (!piece) return;
  playableTrigger = true;
  playableObjeTrigger = piece;
  // Both flags must be down for a bump to sound. Exit lowers _audioState at once and ResetBoolean
  // lowers _audio after the guard time, so a quick second touch is silent but still reaches the
  // piece.
  if (!_audio && !_audioState) {
    if (auto* audio = Managers::Audio::AudioManager::Instance()) audio->AudioPlay(Managers::Audio::AudioManager::kBump);
    if (!collision.contacts.empty() && collision.contacts.front().thisCollider)
      if (auto* pooler = Qarv::Vantle::Utilities::ParticlePooler::Instance())
        pooler->Spawn("Obstacle", collision.contacts.front().thisCollider->transform().Position());
    _audio = true;
    _audioState = true;
  }
  piece->Collision();
}

void ObstacleObject::OnCollisionExit(const engine::Collision& collision) {
  if (!playableTrigger) return;
  engine::GameObject* other = collision.gameObject();
  // Only the latched piece can release the latch; other objects leaving change nothing.
  if (!other || !playableObjeTrigger || other != &playableObjeTrigger->gameObject()) return;
  playableTrigger = false;
  if (_audioState && _audio) {
    _audioState = false;
    // The contact also ends when this obstacle is switched off (out of view): no guard runs then.
    if (IsActiveAndEnabled()) StartRoutine(ResetBoolean());
  }
}

void ObstacleObject::Shake() {
  engine::Transform* model = transform().GetChild(0);
  if (!model) return;
  _isShake = true;
  // The handles let the completion callback notice that the obstacle or its model was destroyed
  // during the shake.
  engine::Ref<ObstacleObject> self(this);
  engine::Ref<engine::Transform> target(model);
  engine::Tweens::ShakeRotation(*model, kShakeSeconds, engine::Vec3{kShakeDegrees, kShakeDegrees, kShakeDegrees}, 3, 2, true)
      .OnComplete([self, target] {
        // Ends the shake at exactly zero local rotation, whatever angle the tween left.
        if (target) target->SetLocalRotation(engine::Quat::Identity());
        if (self) self->_isShake = false;
      });
}

engine::Routine ObstacleObject::ResetBoolean() {
  co_await engine::WaitSeconds(kGuardSeconds);
  _audio = false;
}

}  // namespace Main::Scripts::GamePlay::Obstacle
