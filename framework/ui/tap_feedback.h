#pragma once
// One expanding tap ring: a raw image on its own copy of the ring material, whose "_R" radius
// follows a curve over the animation time; the ring is switched on only while it animates.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/tween/animation_curve.h"

namespace engine {
class Material;
class RawImage;
class RectTransform;
}  // namespace engine

namespace Qarv::Vantle::UI::TapFeedback {

class TapFeedback : public engine::Component {
 public:
  /// The ring's colour until InitParticle gives it another.
  static constexpr engine::Color kDefaultColor{0.94f, 0.58f, 0.34f, 1};
  /// Material properties: the radius parameter (0 draws nothing) and the colour.
  static constexpr const char* kRadius = "_R";
  static constexpr const char* kColor = "_Color";

  /// Sets the animation time and a square size of `length` UI units, then resets the material.
  void InitParticle(float animationTime = 0.4f, float length = 300);
  /// As above, and the colour and the radius curve (progress 0..1 → "_R").
  void InitParticle(engine::Color color, const engine::AnimationCurve& curve, float animationTime = 0.4f,
                    float length = 300);
  /// Places the ring's pivot on the screen point `particlePosition`, switches it on and plays it
  /// from the start (a ring still playing starts over at the new place).
  void PlayParticle(engine::Vec2 particlePosition);
  /// "_R" = 0 and "_Color" = the ring's colour.
  void ResetMaterialVariables();

  float AnimationTime() const { return _animationTime; }
  float CurrentTime() const { return _currentTime; }
  engine::Color RingColor() const { return _color; }
  /// The ring's rect (nullptr before its creation or on a plain transform).
  engine::RectTransform* RingRect() const { return rect_.Get(); }
  /// The ring's own material copy (nullptr without a raw image).
  engine::Material* RingMaterial() const { return material_; }

 protected:
  void Awake() override;

 private:
  bool Bind();
  engine::Routine Ring();

  float _animationTime = 0.4f;
  float _currentTime = 0;
  engine::Color _color = kDefaultColor;
  engine::AnimationCurve _timeCurve = engine::AnimationCurve::Linear01();
  engine::Ref<engine::RawImage> image_;
  engine::Ref<engine::RectTransform> rect_;
  engine::Material* material_ = nullptr;  // owned by the image
  engine::RoutineHandle ring_;
  bool bound_ = false;
};

}  // namespace Qarv::Vantle::UI::TapFeedback
