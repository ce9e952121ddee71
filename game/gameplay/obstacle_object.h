#pragma once
// A board obstacle. A static one bumps (sound, effect) when a moving piece touches it and lets
// the piece decide at once; a dynamic one drifts towards −z, shakes when pressed, and switches
// itself off once it leaves the camera's view. Obstacles never stop a piece.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/placement_stamp.h"
#include "engine/routine/routine.h"
#include "game/gameplay/sound_guard.h"

namespace engine { class Camera; class Rigidbody; }
namespace Main::Scripts::GamePlay::Object { class PlayableObject; }

namespace Main::Scripts::GamePlay::Obstacle {

enum class ObstacleObjectType : int32_t { Dynamic = 0, Static = 1 };

/// Authored as {"type": "ObstacleObject", "obstacleObjectType": 1, "obstacleBody": {"ref": n}};
/// its visible model is its first child.
class ObstacleObject : public engine::Component, public SoundGuard {
 public:
  /// Force pushing a dynamic obstacle every frame (newtons).
  static constexpr float kDriftForce = -5.0f;
  static constexpr float kShakeSeconds = 0.2f;
  static constexpr float kShakeDegrees = 2.0f;

  ObstacleObjectType obstacleObjectType = ObstacleObjectType::Static;
  engine::Ref<engine::Rigidbody> obstacleBody;
  bool playableTrigger = false;
  engine::Ref<::Main::Scripts::GamePlay::Object::PlayableObject> playableObjeTrigger;
  bool _isShake = false;

  ObstacleObjectType GetObstacleObjectType() const { return obstacleObjectType; }
  /// Shakes the model for 0.2 s (a dynamic obstacle is not pushed meanwhile).
  void Shake();
  engine::Routine ResetBoolean();

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void Fields(engine::FieldArchive& a) override;

 protected:
  void Update() override;

 private:
  // Whether the obstacle is in the main camera's view. A static obstacle keeps the last answer
  // while it, the camera (its placement and its projection) and the screen stay as they were.
  bool InView();
  struct ViewInputs {
    engine::Vec3 position;
    bool orthographic = false;
    float fieldOfView = 0, orthographicSize = 0;
    engine::Rect viewport;
    int screenWidth = 0, screenHeight = 0;
    bool operator==(const ViewInputs&) const = default;
  };
  ViewInputs view_;
  bool inView_ = false;
  engine::PlacementStamp cameraPlacement_;  // the camera's placement when view_ was taken
  engine::Ref<engine::Camera> viewCamera_;  // the camera of view_
};

}  // namespace Main::Scripts::GamePlay::Obstacle
