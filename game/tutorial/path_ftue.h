#pragma once
// The animated tutorial hand on a screen canvas: it glides through a list of points, presses and
// lifts its finger where told, and starts over when the list ends. Its tweens carry the id
// "FingerMove" and run on real time, so the hand keeps its speed whatever the game's time scale.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
namespace Qarv::Vantle::UI::TapFeedback { class TapFeedbackController; }

class PathFtue : public engine::Component {
 public:
  /// Id of every tween of the hand.
  static constexpr const char* kTweenId = "FingerMove";
  /// Press and lift durations of the path (seconds of real time).
  static constexpr float kPressSeconds = 0.4f;
  static constexpr float kLiftSeconds = 0.2f;

  /// One point of the path.
  struct PathPoint {
    /// The finger is down at this point.
    bool shouldFingerPress = false;
    /// Where the point is: a UI element (its anchored position) or a scene object (projected
    /// by the main camera onto the canvas).
    engine::Ref<engine::GameObject> target;
    /// Speed of the glide to this point, canvas units per second.
    float handSpeed = 300;
    /// The point's anchored position on the canvas (computed by InitPoints).
    engine::Vec2 targetPos{};
    void Fields(engine::FieldArchive& a);
  };

  /// The hand image.
  engine::Ref<engine::RectTransform> handT;
  /// At the end of the list, glide back to the first point instead of jumping there.
  bool isLooped = false;
  /// The tap effect player (the first of the loaded scenes, found on creation; may be absent).
  engine::Ref<Qarv::Vantle::UI::TapFeedback::TapFeedbackController> _tapFeedbackController;
  /// The canvas the hand lives on (the nearest among the hand's parents, found on creation).
  engine::Ref<engine::Canvas> canvas;
  /// Hand rotation while pressing (Euler degrees).
  float xRotation = 30, yRotation = 0, zRotation = 15;
  /// The path; a path without points leaves the hand where it is.
  std::vector<PathPoint> points;

  /// Computes every point's targetPos from its target (a point without a target keeps its value).
  void InitPoints();
  /// The path, for ever: glide to each point, press or lift where the point says, then restart.
  engine::Routine DoHandMove();
  /// Turns the hand to the press rotation over `duration`; after `duration` − 0.1 s plays the
  /// tap effect at the hand when `useParticle`.
  engine::Routine Tap(float duration, bool useParticle);
  /// Turns the hand back to no rotation over `duration`.
  engine::Routine Untap(float duration);
  /// Glides the hand to `targetPos` at `handSpeed` canvas units per second (a speed of 0 or
  /// below jumps there).
  engine::Routine MovePosition(engine::Vec2 targetPos, float handSpeed);

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaceAtStart();
};
