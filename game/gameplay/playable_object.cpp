/*
 * Moves one piece through pick-up, drag, release and clearing, using flags set by the input and
 * the board. Selected makes it held, swipeInput then drives ObjectAnimationMovement, and a release
 * goes to ReversePosition or MovementSetting. A slide advances in Update until movementState drops
 * to 0 or screwInputCollision is set. It ends in a snap to the current rest marker or in
 * ScrewObjectClosed. The piece stays NonSelectable until the return or snap tween completes, which
 * keeps the stages from overlapping.
 */
#include "game/gameplay/playable_object.h"

#include <stdexcept>

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/tween/tweens.h"
#include "framework/utilities/particle_pooler.h"
#include "game/gameplay/star_system.h"
#include "game/input/input_controller.h"
#include "game/managers/audio_manager.h"
#include "game/managers/level_controller.h"
#include "game/tutorial/ftue_ui.h"
#include "shell/player_pref_keys.h"

namespace Main::Scripts::GamePlay::Object {
namespace {
using InputSystem::Scripts::Manager::Input::InputController;
using Managers::Audio::AudioManager;
using Managers::Level::LevelController;
using QarvVantle::UI::Scripts::FtueUI;

InputController& Input() {
  InputController* input = InputController::Instance();
  if (!input) throw engine::MissingObjectError("PlayableObject: the level has no InputController");
  return *input;
}

void PlaySound(int index) {
  if (AudioManager* audio = AudioManager::Instance()) audio->AudioPlay(index);
}
}  // namespace

void PlayableObject::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("playableObjectState", playableObjectState);
  a("playableObjectColor", playableObjectColor);
  a("playableObjectID", playableObjectID);
  a("objectBody", objectBody);
  a("playableObjectType", playableObjectType);
  a("corners", corners);
  a("screwObject", screwObject);
  a("objectAnimationMovementSpeed", objectAnimationMovementSpeed);
  a("objectReverseDuration", objectReverseDuration);
  a("objectReverseEase", objectReverseEase);
}

// Rest id 1 is set before the markers are switched, so corners[0] starts off and the others on.
// The starting rotation is kept as the pose that ResetRotationSystem returns to.
void PlayableObject::Awake() {
  playableObjectCornerId = oldPlayableObjectCornerId = 1;
  playableObjectState = ObjectState::Selectable;
  firstRotation = transform().LocalEulerAngles();
  CornerColliderClosedAndOpen();
  RefreshIds();  // made while the level loads, not at the first press
}

void PlayableObject::OnEnable() { InputController::swipeInput.Add(this, &PlayableObject::ObjectAnimationMovement); }

// The drag notification is static and outlives the scene: a piece that is switched off or destroyed
// must not stay subscribed, or the next level's drags would reach a dead piece.
void PlayableObject::OnDisable() { InputController::swipeInput.Remove(this, &PlayableObject::ObjectAnimationMovement); }

// The wobble's callbacks reach the piece through `this` (a handle would not fit the callback's
// inline storage and would allocate every cycle); its tweens end with the piece, see OnDestroy.
void PlayableObject::OnDestroy() { engine::Tweens::KillById(AnimId()); }

void PlayableObject::RefreshIds() const {
  // The ids depend on the object's name, so they are rebuilt after a rename; tweens started
  // earlier keep the old id.
  if (!scaleId_.empty() && idName_ == gameObject().Name()) return;
  idName_ = gameObject().Name();
  scaleId_ = "Scale" + idName_;
  animId_ = "Anim" + idName_;
}

const std::string& PlayableObject::ScaleId() const {
  RefreshIds();
  return scaleId_;
}

const std::string& PlayableObject::AnimId() const {
  RefreshIds();
  return animId_;
}

void PlayableObject::MaterialSet(engine::Material* material) {
  engine::Transform* model = transform().GetChild(0);
  engine::Transform* mesh = model ? model->GetChild(0) : nullptr;
  auto* renderer = mesh ? mesh->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) throw engine::MissingObjectError("PlayableObject '" + gameObject().Name() + "': no mesh renderer on its model");
  renderer->SetSharedMaterial(material);
}

void PlayableObject::CornerColliderClosedAndOpen() {
  // Ids are 1-based and indexes 0-based: with current id 2, corners[1] goes off and the rest on.
  // Empty entries are skipped.
  for (size_t i = 0; i < corners.size(); ++i)
    if (corners[i]) corners[i]->gameObject().SetActive(playableObjectCornerId != static_cast<int32_t>(i) + 1);
}

// The drag vector is start minus current, so the signs are flipped. For x = 0.5 and z = -0.4 the
// result is (-1, 0, 1); a component of exactly 0.3 counts as no direction. A diagonal is not
// normalised, so it covers about 1.41 times the distance.
engine::Vec3 PlayableObject::Direction(float x, float z) {
  engine::Vec3 zPart = z > kDirectionThreshold ? engine::Vec3{0, 0, -1} : (z < -kDirectionThreshold ? engine::Vec3{0, 0, 1} : engine::Vec3{});
  engine::Vec3 xPart = x > kDirectionThreshold ? engine::Vec3{-1, 0, 0} : (x < -kDirectionThreshold ? engine::Vec3{1, 0, 0} : engine::Vec3{});
  return zPart + xPart;
}

void PlayableObject::ScaleAnimation(float scale) {
  const std::string& id = ScaleId();
  // Ends a pulse still running, so that a quick pick-up and release do not leave two tweens
  // fighting over the scale.
  engine::Tweens::KillById(id);
  engine::Tweens::Scale(transform(), scale, kScaleSeconds).SetEase(engine::Ease::Linear).SetId(id);
}

void PlayableObject::Selected() {
  if (objectBody) objectBody->SetIsKinematic(false);
  // This is the point ReversePosition goes back to after a short drag.
  objectPosition = transform().Position();
  animationTimer = 0;
  movementState = 1;
  playableObjectState = ObjectState::NonSelectable;
  ScaleAnimation(kHeldScale);
}

void PlayableObject::ObjectAnimationMovement(float xDir, float zDir) {
  // Every piece that is switched on receives each drag, so this test picks out the held one.
  if (playableObjectState != ObjectState::NonSelectable) return;
  const float dt = engine::Time::DeltaTime();
  animationTimer += dt;
  // The curve is read at the time since pick-up, and a movementState of 0 cancels the step, so a
  // blocked piece stays put while the finger keeps dragging.
  transform().SetPosition(transform().Position() +
                          Direction(xDir, zDir) * (dt * objectAnimationMovementSpeed.Evaluate(animationTimer) * movementState));
  // The wobble restarts itself, so it must be started once per pick-up; a call on each drag would
  // pile up tweens.
  if (!isRotateSystem) {
    isRotateSystem = true;
    RotateAnim();
  }
}

// One cycle swings to +1 degree in 0.2 s, then to -1 degree in the next 0.2 s, and begins again.
// Both tweens carry the same id, so one KillById ends the whole chain.
void PlayableObject::RotateAnim() {
  const std::string& id = AnimId();
  const float y = transform().LocalEulerAngles().y;
  engine::Tweens::LocalRotate(transform(), {0, y, kWobbleDegrees}, kWobbleSeconds).SetId(id);
  engine::Tweens::LocalRotate(transform(), {0, y, -kWobbleDegrees}, kWobbleSeconds)
      .SetDelay(kWobbleSeconds)
      .SetId(id)
      .OnComplete([this] { RotateAnim(); });
}

void PlayableObject::ResetRotationSystem() {
  isRotateSystem = false;
  // The wobble has to end before the tween back to the starting rotation, or both would drive the
  // same angles.
  engine::Tweens::KillById(AnimId());
  engine::Tweens::LocalRotate(transform(), firstRotation, objectReverseDuration).SetEase(engine::Ease::Linear);
}

void PlayableObject::ReversePosition() {
  animationTimer = 0;
  // With 0 here, drags that still arrive during the return do not move the piece.
  movementState = 0;
  // A returned piece rests like any other: kinematic, so that a sliding piece cannot push it off
  // its place on the board.
  if (objectBody) objectBody->SetIsKinematic(true);
  ScaleAnimation(1);
  Input().ResetVariables();
  ResetRotationSystem();
  engine::Ref<PlayableObject> self(this);
  engine::Tweens::Move(transform(), objectPosition, objectReverseDuration)
      .SetEase(objectReverseEase)
      .OnComplete([self] {
        if (self) self->ResetSystem();
      });
}

// Ends a return: the position is set exactly to the pick-up point, and only now can the piece be
// picked up again.
void PlayableObject::ResetSystem() {
  movementState = 1;
  transform().SetPosition(objectPosition);
  playableObjectState = ObjectState::Selectable;
}

// The body turns kinematic in both cases, since from here the script alone moves the piece. With
// `movement` the direction is fixed for the whole slide and Update takes over; otherwise the
// outcome is decided on the spot.
void PlayableObject::MovementSetting(bool movement, float xDir, float zDir) {
  if (objectBody) objectBody->SetIsKinematic(true);
  if (!movement) {
    ObjectMovementState();
    return;
  }
  directionVector = Direction(xDir, zDir);
  isMovement = true;
}

void PlayableObject::Update() {
  if (!isMovement) return;
  // The board halts a slide by setting movementState to 0; the next frame then takes the snap
  // branch instead of moving.
  if (movementState != 0) Movement();
  else MovementBooleanChanged();
}

void PlayableObject::Movement() {
  // Checked before the step, so a piece that has reached the clearing volume does not move any
  // further.
  if (screwInputCollision) {
    isMovement = false;
    ScrewObjectClosed();
    return;
  }
  // At 60 frames per second a straight slide advances 1.2 / 60 = 0.02 m each frame.
  transform().SetPosition(transform().Position() + directionVector * (engine::Time::DeltaTime() * kSlideSpeed * movementState));
}

void PlayableObject::SnapToCurrentCorner() {
  engine::Ref<PlayableObject> self(this);
  // The rest id is 1-based, hence the - 1. A missing marker throws before the tween starts.
  engine::Tweens::Move(transform(), GetCornerPosition(playableObjectCornerId - 1), kSnapSeconds)
      .SetEase(objectReverseEase)
      .OnComplete([self] {
        if (self) self->playableObjectState = ObjectState::Selectable;
      });
}

void PlayableObject::MovementBooleanChanged() {
  // isMovement stays true while the finger is down, so Update asks again each frame until it
  // lifts.
  if (!Input().isFingerUp) return;
  isMovement = false;
  ScaleAnimation(1);
  // The current rest may have changed during the slide, so the markers are switched to match it
  // before the snap.
  CornerColliderClosedAndOpen();
  SnapToCurrentCorner();
  ResetRotationSystem();
}

void PlayableObject::ObjectMovementState() {
  ResetRotationSystem();
  ScaleAnimation(1);
  isMovement = false;
  // An odd count clears the piece: 1 or 3 closes it, while 0 or 2 snaps it to its rest.
  if (screwColliderCount % 2 == 1) ScrewObjectClosed();
  else SnapToCurrentCorner();
}

void PlayableObject::Collision() {
  if (Input().isFingerUp && screwCollision) ObjectMovementState();
}

void PlayableObject::CornerIdChanged(int id) {
  // A repeated id is ignored, so the old id stays the last different one: 1, then 3, then 3 again
  // leaves old at 1.
  if (id == playableObjectCornerId) return;
  oldPlayableObjectCornerId = playableObjectCornerId;
  playableObjectCornerId = id;
}

engine::Vec3 PlayableObject::GetCornerPosition(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= corners.size() || !corners[static_cast<size_t>(id)])
    throw std::out_of_range("PlayableObject '" + gameObject().Name() + "': no rest marker " + std::to_string(id + 1));
  return corners[static_cast<size_t>(id)]->movementCorner;
}

// Reports the piece to the level, then adds one to the stored star count for a gold piece. The
// count is saved before the star text is refreshed and even when no StarSystem exists.
void PlayableObject::ObjectCheck() {
  LevelController* level = LevelController::Instance();
  if (!level) throw engine::MissingObjectError("PlayableObject: the level has no LevelController");
  level->LevelCheck(transform());
  if (playableObjectType == PlayableObjectType::Gold) {
    PlayerPrefKeys::SetStarCount(PlayerPrefKeys::StarCount() + 1);
    if (auto* stars = StarSystem::StarSystem::Instance()) stars->UpgradeStarText();
  }
}

void PlayableObject::ScrewObjectClosed() {
  // Both the slide and a stop can lead here, so the flag keeps progress and stars from being
  // counted twice; nothing here lowers it again.
  if (screwObjectKillCheck) return;
  screwObjectKillCheck = true;
  ObjectCheck();
  Input().ResetVariables();
  auto* pooler = Qarv::Vantle::Utilities::ParticlePooler::Instance();
  engine::ParticleEffect* burst = pooler ? pooler->Spawn(std::string(Utilities::ColorName(playableObjectColor)), transform().Position()) : nullptr;
  if (!burst) throw engine::MissingObjectError("PlayableObject '" + gameObject().Name() + "': no burst effect for its colour");
  burst->transform().SetLocalEulerAngles({0, 180, 0});
  PlaySound(0);
  // Unsubscribes at once, because OnDisable comes only after the delay and drags could still move
  // the cleared piece until then.
  InputController::swipeInput.Remove(this, &PlayableObject::ObjectAnimationMovement);
  if (FtueUI* ftue = FtueUI::Instance()) ftue->AdvanceStep();
  // The routine must start while the object is still active; it does the switching off itself.
  StartRoutine(CloseAfterDelay());
}

engine::Routine PlayableObject::CloseAfterDelay() {
  co_await engine::WaitSeconds(kClearDelay);
  if (screwObject) screwObject->SetActive(false);
  // A piece cleared mid-slide is still wobbling, and the wobble restarts itself: once the piece
  // is off for good nobody sees it, and it would go on for the rest of the level.
  engine::Tweens::KillById(AnimId());
  gameObject().SetActive(false);
}

}  // namespace Main::Scripts::GamePlay::Object
