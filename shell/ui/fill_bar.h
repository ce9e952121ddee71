#pragma once
// The level's progress bar: every cleared piece sends a pooled icon flying into the bar, the bar
// then fills to the cleared fraction, and a full bar declares the level won.
//
// With N pieces the bar is set up with maxValue = N; the k-th icon flies for 1 s, then the bar
// fills in `time` seconds to k / N while the knob rides on the fill's edge. Icons all fly 1 s, so
// they land in the order they left; each landing replaces the fill tween of the one before.

#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_particle_emitter.h"

namespace engine {
class Camera;
}

namespace Qarv::Vantle::UI::InGame {

/// Authored as {"type": "FillBar", "fillImage": {"ref": 5}, "fillBtnRectTransform": {"ref": 7},
/// "targetImage": {"ref": 9}, "particleImage": {"ref": 11}}; the fill image's material takes the
/// four corner colours.
class FillBar : public engine::Component {
 public:
  /// Tag of the pooled flying icons.
  static constexpr const char* kIconPoolTag = "PlayableObject";
  /// Knob x (reference pixels) at an empty and at a full fill.
  static constexpr float kKnobEmptyX = -300;
  static constexpr float kKnobFullX = 200;
  /// Seconds an icon flies.
  static constexpr float kIconFlightSeconds = 1;

  /// Material property ids of the bar's corner colours ("_TopLeftColor", …), resolved on first use.
  static int TopLeftColor();
  static int TopRightColor();
  static int BottomLeftColor();
  static int BottomRightColor();

  /// Raised after a fill that reached the full bar.
  engine::Event<> OnComplete;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::RectTransform> fillBtnRectTransform;
  engine::Ref<engine::Transform> targetImage;
  engine::Ref<engine::UIParticleEmitter> particleImage;
  float startFillAmount = 0;
  float endFillAmount = 1;
  engine::Color startColor{1, 0, 0, 1};
  engine::Color endColor{0, 1, 0, 1};
  engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear01();
  float maxValue = 1;
  float currentAmount = 0;

  /// The main camera (UsefulFunctions::MainCamera), or nullptr.
  engine::Camera* cam() const;

  /// Empties the bar for `maxFill` values (full instead when `isReverse`, emptying as values grow).
  void SetupFillBar(float maxFill, bool isReverse);
  /// One cleared piece at world `fromPosition`: its icon flies from there into the bar for 1 s,
  /// then the bar fills to `value` in `time` seconds. Without a camera or an icon the bar still
  /// fills after the same second (logged).
  void SetFillBar(engine::Vec3 fromPosition, float value, float time);
  /// Adds `value` to currentAmount and fills to it.
  void ChangeFillBar(float value, float time);
  /// Fills to value / maxValue in `time` seconds (eased by animationCurve), replacing any fill
  /// under way; when a fill reaching the full bar completes, the level controller's LevelSuccess
  /// runs, then OnComplete. Does nothing while maxValue is 0.
  void UpdateFillBar(float value, float time);

  /// Icons in flight now (each one's record stays taken until its flight tween ends).
  int FlightsInUse() const;

  void Fields(engine::FieldArchive& a) override;

  FillBar() = default;
  ~FillBar() override;
  FillBar(const FillBar&) = delete;
  FillBar& operator=(const FillBar&) = delete;

 protected:
  /// Setup: the start fill amount and the corner colours.
  void Awake() override;
  /// Ends the flights and the fill under way: their callbacks name this bar.
  void OnDestroy() override;

 private:
  // One icon in flight. Records are reused: a flight's callbacks carry the bar, the record's
  // index and its use count (small enough for std::function to keep without allocating) and do
  // nothing once the record has moved on to another icon.
  struct Flight {
    engine::Ref<engine::GameObject> icon;
    engine::Tween move, spin;
    float value = 0, time = 0;
    uint32_t use = 0;
    bool taken = false;
  };
  // Records made when the bar wakes: more icons than a board's pieces rarely fly at once.
  static constexpr size_t kFlightRoom = 16;

  uint32_t TakeFlight();
  Flight* FlightFor(uint32_t index, uint32_t use);
  void Landed(uint32_t index, uint32_t use);
  void Land(float value, float time);
  void PlaceKnob();
  void EndTweens(bool hideIcons);

  std::vector<Flight> flights_;
  engine::Tween fill_;  // the fill under way
};

}  // namespace Qarv::Vantle::UI::InGame
