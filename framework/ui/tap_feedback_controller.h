#pragma once
// Tap rings outside level play: every press of the pointer while no level is being played plays
// the next of ten rings at the pointer. The rings are made once, as children of this object, and
// handed out in rotation, so the eleventh tap reuses the first ring.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/animation_curve.h"

namespace engine { class Template; }

namespace Qarv::Vantle::UI::TapFeedback {

class TapFeedback;

/// Authored as {"type": "TapFeedbackController", "particleTemplate": "UI/TapRing",
/// "particleColor": [255, 255, 255, 200], "timeCurve": ..., "animationTime": 0.5, "size": 260}.
class TapFeedbackController : public engine::Component {
 public:
  /// How many rings take turns.
  static constexpr int kRingCount = 10;

  /// Length of one ring animation (seconds of scaled time).
  float animationTime = 1;
  /// Ring width and height in UI units.
  float size = 300;
  /// Animation progress 0..1 → the ring's radius parameter.
  engine::AnimationCurve timeCurve = engine::AnimationCurve::Linear01();
  /// A UI object with a TapFeedback and a raw image on the ring material.
  engine::Template* particleTemplate = nullptr;
  /// Ring colour, 8 bits a channel (red, green, blue, alpha).
  std::array<uint8_t, 4> particleColor{240, 148, 87, 255};
  /// The rings in rotation order (front: the next to play).
  std::deque<engine::Ref<TapFeedback>> particleQueue;
  /// The rings in creation order.
  std::vector<engine::Ref<TapFeedback>> particleList;

  /// Plays the next ring at the screen point `position` and moves it to the back of the rotation.
  /// Does nothing when there are no rings.
  void PlayParticle(engine::Vec2 position);
  /// Gives every ring the controller's current colour, curve, time and size again.
  void UpdateParticles();
  /// The colour as 0..1 channels.
  engine::Color ParticleColor() const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Qarv::Vantle::UI::TapFeedback
