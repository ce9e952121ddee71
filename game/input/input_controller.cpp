/*
 * Turns pointer state into one gesture at a time, driven from Update. A press casts a ray and may
 * store a piece in objectSystem; each held frame measures the drag on the ground and sends it
 * through swipeInput; the release hands the last measured drag to the piece. isClick carries the
 * gesture from one step to the next, and ResetVariables ends it.
 */
#include "game/input/input_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/gameplay/obstacle_object.h"
#include "game/gameplay/playable_object.h"
#include "game/input/ray_caster.h"
#include "game/managers/audio_manager.h"
#include "game/managers/level_start.h"
#include "game/tutorial/ftue_ui.h"

namespace InputSystem::Scripts::Manager::Input {
namespace {
using Main::Scripts::GamePlay::Object::ObjectState;
using Main::Scripts::GamePlay::Object::PlayableObject;
using Main::Scripts::GamePlay::Obstacle::ObstacleObject;
using Main::Scripts::GamePlay::Obstacle::ObstacleObjectType;
using QarvVantle::UI::Scripts::FtueUI;

// The ray through the pointer; false without a main camera.
bool PointerRay(engine::Ray& ray) {
  engine::Camera* cam = InputController::camera();
  if (!cam) return false;
  ray = cam->ScreenPointToRay(engine::Input::MousePosition());
  return true;
}
}  // namespace

engine::Camera* InputController::camera() { return engine::Camera::Main(); }

void InputController::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("thresholdValue", thresholdValue);
  a("swipeThreshold", swipeThreshold);
}

void InputController::Start() {
  engine::Ref<InputController> self(this);
  // The callback holds a Ref and tests it before use, and OnDestroy removes the subscription by
  // the key kept here.
  levelStartKey_ = game::managers::OnLevelStart("InputController", [self] {
    if (self) self->isGamePlaySystem = true;
  });
}

void InputController::OnDestroy() { game::managers::RemoveLevelStart(levelStartKey_); }

void InputController::Update() {
  // The press is tested before the hold, so the frame of a press only picks; measuring starts with
  // a later frame.
  if (engine::Input::GetMouseButtonDown(0) && !isClick && isGamePlaySystem) {
    isClick = true;
    isFingerUp = false;
    OnFingerDown();
  } else if (engine::Input::GetMouseButton(0) && isClick && isGamePlaySystem) {
    Swipe();
  } else if (engine::Input::GetMouseButtonUp(0) && isClick && isGamePlaySystem) {
    OnFingerUp();
  }
}

void InputController::OnFingerDown() {
  engine::Ray ray;
  engine::RaycastHit hit;
  if (!PointerRay(ray) || !engine::Physics::Raycast(ray, hit, engine::kInfinity, kPressMask)) return;
  const int layer = hit.collider->gameObject().Layer();
  if (layer == kPieceLayer) {
    engine::GameObject* hitObject = hit.gameObject();
    PlayableObject* piece = hitObject ? hitObject->GetComponent<PlayableObject>() : nullptr;
    if (piece && piece->playableObjectState == ObjectState::Selectable) {
      const int32_t step = FtueUI::GateStep();
      // Gates picking by tutorial step: at step 0 only the piece with id 0 is allowed, at step 1
      // only id 1, from step 2 on any piece. A negative step allows none.
      const bool allowed = step > 1 || (piece->playableObjectID == 0 && step == 0) || (piece->playableObjectID == 1 && step == 1);
      if (allowed) Selection(*piece);
    }
  }
  if (layer == kObstacleLayer) {
    ObstacleObject* obstacle = hit.collider->gameObject().GetComponentInParent<ObstacleObject>();
    if (obstacle && obstacle->GetObstacleObjectType() == ObstacleObjectType::Dynamic) obstacle->Shake();
  }
}

void InputController::Selection(PlayableObject& playableObjectCollider) {
  if (auto* audio = Main::Scripts::Managers::Audio::AudioManager::Instance())
    audio->AudioPlay(Main::Scripts::Managers::Audio::AudioManager::kSelect);
  objectSystem = &playableObjectCollider;
  playableObjectCollider.Selected();
}

void InputController::Swipe() {
  engine::Ray ray;
  engine::RaycastHit hit;
  if (!PointerRay(ray) || !engine::Physics::Raycast(ray, hit, engine::kInfinity, kDragMask)) return;
  engine::GameObject* ground = hit.gameObject();
  // Off the ground surface the frame is skipped and the previous distances stay, so a release
  // there uses the last drag measured.
  if (!ground || !ground->GetComponent<RayCaster>()) return;
  // A press that picked nothing ends here, at the first held frame over the ground; clearing
  // isClick also makes its release go unhandled.
  if (!objectSystem) {
    ResetVariables();
    return;
  }
  // The start is the first ground point of the drag, not the point hit on the piece, so the first
  // measured distance is 0.
  if (!firstInput) {
    startInputPoint = hit.point;
    firstInput = true;
  }
  xDistance = startInputPoint.x - hit.point.x;
  zDistance = startInputPoint.z - hit.point.z;
  // Each axis is tested alone: with a threshold of 0.1, a drag of 0.08 on both axes sends nothing,
  // though its diagonal is about 0.11. Past the threshold the event fires on each such frame.
  if (std::fabs(xDistance) >= thresholdValue || std::fabs(zDistance) >= thresholdValue) swipeInput.Invoke(xDistance, zDistance);
}

float InputController::LargerDistance() const {
  return std::fabs(zDistance) > std::fabs(xDistance) ? std::fabs(zDistance) : std::fabs(xDistance);
}

void InputController::OnFingerUp() {
  if (PlayableObject* piece = objectSystem) {
    moveCount += 1;
    isFingerUp = true;
    // With the default swipeThreshold of 0.2, a larger axis of 0.15 calls ReversePosition, 0.25
    // calls MovementSetting with false, and 0.4 calls it with true. A release before any measured
    // drag counts as 0.
    const float m = LargerDistance();
    if (m < swipeThreshold) piece->ReversePosition();
    else piece->MovementSetting(m > 0.3f, xDistance, zDistance);
  }
  ResetVariables();
}

void InputController::ResetVariables() {
  objectSystem = nullptr;
  firstInput = false;
  isClick = false;
  xDistance = zDistance = 0;
}

bool InputController::AnimationSwipeCheck() const { return LargerDistance() < swipeThreshold; }
bool InputController::SwipeCheck() const { return LargerDistance() > 0.3f; }

}  // namespace InputSystem::Scripts::Manager::Input
