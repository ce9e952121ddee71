#pragma once
// The level's touch input: a press picks a piece (or shakes a dynamic obstacle), holding and
// dragging makes the piece follow the finger, and the release returns it, lets it decide at its
// rest position, or slides it along the dragged direction. Counts the releases as moves.
//
// Gestures: idle → pressed (isClick) → dragging (start point taken) → released → idle. Nothing
// is handled before the level has started.

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "shell/singleton.h"

namespace engine { class Camera; }
namespace Main::Scripts::GamePlay::Object { class PlayableObject; }

namespace InputSystem::Scripts::Manager::Input {

class InputController : public Singleton<InputController> {
 public:
  /// Layers 7 (pieces) and 10 (obstacles): what a press can pick.
  static constexpr int kPressMask = 1152;
  /// Layer 6 (the ground surface): where a drag is measured.
  static constexpr int kDragMask = 64;
  static constexpr int kPieceLayer = 7;
  static constexpr int kObstacleLayer = 10;

  /// The drag notification (x, z drag on the ground, start minus current); every piece listens.
  static inline engine::Event<float, float> swipeInput;

  /// Drag distance per axis (ground metres) from which the picked piece follows the finger.
  float thresholdValue = 0.1f;
  /// Drag distance (larger axis) from which a release is a move rather than a tap.
  float swipeThreshold = 0.2f;
  /// False from a press until the release of a press that had picked a piece.
  bool isFingerUp = false;
  /// Releases of a picked piece in this level.
  int32_t moveCount = 0;
  engine::Ref<Main::Scripts::GamePlay::Object::PlayableObject> objectSystem;
  engine::Vec3 startInputPoint{};
  bool firstInput = false;
  bool isClick = false;
  /// Input is enabled (from level start on).
  bool isGamePlaySystem = false;
  float xDistance = 0;
  float zDistance = 0;

  /// The main camera (nullptr when the scene has none).
  static engine::Camera* camera();

  /// Plays the select sound and picks `playableObjectCollider`.
  void Selection(Main::Scripts::GamePlay::Object::PlayableObject& playableObjectCollider);
  /// Drops the gesture: no piece, no start point, no press; the drag is zeroed.
  void ResetVariables();
  void OnFingerDown();
  void Swipe();
  void OnFingerUp();
  /// True when the larger drag component is below swipeThreshold.
  bool AnimationSwipeCheck() const;
  /// True when the larger drag component is above 0.3.
  bool SwipeCheck() const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  float LargerDistance() const;
  engine::SubscriberKey levelStartKey_{};
  engine::Ref<engine::Object> levelStartSource_;
};

}  // namespace InputSystem::Scripts::Manager::Input
