#pragma once
// One coloured piece of the board. The player drags it along a board direction; on release it
// returns to where it was picked up, snaps to one of its rest positions, or slides until the
// board's screws stop, snap or clear it.
//
// States: resting (Selectable) → held (NonSelectable, dynamic body) → returning / deciding /
// sliding / snapping → resting again, or cleared (switched off for good 0.1 s later).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"
#include "game/gameplay/playable_object_color.h"
#include "game/gameplay/playable_object_markers.h"

namespace engine {
class Rigidbody;
class Material;
}  // namespace engine

namespace Main::Scripts::GamePlay::Object {

enum class ObjectState : int32_t { Selectable = 0, NonSelectable = 1 };
enum class PlayableObjectType : int32_t { Basic = 0, Gold = 1 };

class PlayableObject : public engine::Component {
 public:
  /// Slide speed after a long release, metres per second along a board axis.
  static constexpr float kSlideSpeed = 1.2f;
  /// Seconds of the snap to a rest position.
  static constexpr float kSnapSeconds = 0.1f;
  /// Seconds of the scale pulse on pick-up and release.
  static constexpr float kScaleSeconds = 0.05f;
  /// Scale of a held piece.
  static constexpr float kHeldScale = 1.1f;
  /// Wobble: one degree about z, each half of the swing this long.
  static constexpr float kWobbleSeconds = 0.2f;
  static constexpr float kWobbleDegrees = 1.0f;
  /// A drag component beyond this picks a board direction on that axis.
  static constexpr float kDirectionThreshold = 0.3f;
  /// Delay between clearing and switching the piece off.
  static constexpr float kClearDelay = 0.1f;

  ObjectState playableObjectState = ObjectState::Selectable;
  Utilities::PlayableObjectColor playableObjectColor = Utilities::PlayableObjectColor::Orange;
  int32_t playableObjectID = 0;
  engine::Ref<engine::Rigidbody> objectBody;
  PlayableObjectType playableObjectType = PlayableObjectType::Basic;
  /// Rest-position markers in colliderId order (entry i has id i + 1).
  std::vector<engine::Ref<PlayableObjectCorner>> corners;
  engine::Ref<engine::GameObject> screwObject;
  /// Speed factor of the follow-the-finger movement over the seconds since pick-up.
  engine::AnimationCurve objectAnimationMovementSpeed;
  float objectReverseDuration = 0.25f;
  engine::Ease objectReverseEase = engine::Ease::OutQuad;
  engine::Vec3 objectPosition{};
  engine::Vec3 directionVector{};
  engine::Vec3 firstRotation{};
  float animationTimer = 0;
  /// 1 moves, 0 halts (set by the board while the piece touches a screw volume or another piece).
  float movementState = 1;
  bool screwObjectKillCheck = false;
  bool isRotateSystem = false;
  bool isMovement = false;
  bool screwCollision = false;
  bool screwInputCollision = false;
  int32_t screwColliderCount = 0;
  int32_t playableObjectCornerId = 1;
  int32_t oldPlayableObjectCornerId = 1;

  // ---- called by the touch input ----
  /// Pick-up: the body turns dynamic, the pick-up point is kept, the piece grows a little.
  void Selected();
  /// Follows the finger (drag vector start − current on the ground); only a held piece moves.
  void ObjectAnimationMovement(float xDir, float zDir);
  /// Release after a short drag: back to the pick-up point, then resting.
  void ReversePosition();
  /// Release after a longer drag: slide along the dragged direction (`movement`) or decide here.
  void MovementSetting(bool movement, float xDir, float zDir);

  // ---- called by the board ----
  void MovementStateValueChanged(int value) { movementState = static_cast<float>(value); }
  /// A marker reached a board screw: it becomes the current rest position.
  void CornerIdChanged(int id);
  /// Stops and snaps to the current rest position, once the finger is up.
  void MovementBooleanChanged();
  /// Contact with a static obstacle or another piece: decide now when the finger is up and a
  /// board screw volume holds the piece.
  void Collision();

  // ---- called by the level controller ----
  /// Puts `material` in the first slot of the piece's model (first child of the first child).
  void MaterialSet(engine::Material* material);

  // ---- the rest ----
  void ScaleAnimation(float scale);
  void RotateAnim();
  void ResetRotationSystem();
  void ResetSystem();
  /// Decide at a stop: cleared when the screw count is odd, else snap to the current rest.
  void ObjectMovementState();
  /// One frame of the slide.
  void Movement();
  /// Clears the piece (once): progress, burst, sound, then switched off 0.1 s later.
  void ScrewObjectClosed();
  void ObjectCheck();
  /// Board direction of a drag vector: each axis beyond ±0.3 gives −1/+1 (the piece moves the
  /// way the finger moved); both axes give a diagonal, neither gives zero.
  static engine::Vec3 Direction(float x, float z);
  /// World position of rest marker `id` (0-based index into `corners`); throws std::out_of_range.
  engine::Vec3 GetCornerPosition(int id) const;
  /// Switches every marker on except the current one.
  void CornerColliderClosedAndOpen();
  void ScrewCountChanged(int value) { screwColliderCount = value; }
  void ScrewCollision(bool value) { screwCollision = value; }
  void ScrewInputCollision(bool value) { screwInputCollision = value; }

  /// Tween ids of this piece: "Scale" / "Anim" followed by the object's name (as it is now).
  const std::string& ScaleId() const;
  const std::string& AnimId() const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  /// Tweens to rest marker `cornerId` − 1 and becomes selectable when there.
  void SnapToCurrentCorner();
  engine::Routine CloseAfterDelay();
  // Built again only when the object's name changes, so that the wobble, which restarts every
  // 0.4 s while a piece is held or sliding, makes no new strings.
  void RefreshIds() const;
  mutable std::string idName_, scaleId_, animId_;
};

}  // namespace Main::Scripts::GamePlay::Object
