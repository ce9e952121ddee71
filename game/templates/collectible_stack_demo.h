#pragma once
// Drives a sample scene of the collectible stack: the leader walks forward along a gentle
// curve; a "Collectible" trigger it touches adds items to the stack (and is used up), an
// ObstacleObject1 trigger cuts the stack in half, and each change is logged.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "game/templates/animation_controller.h"
#include "game/templates/collectible_stack_handler.h"

namespace engine { class Rigidbody; }

/// Authored as {"type": "CollectibleStackDemo", "handler": {"ref": n}, "speed": 2, "sway": 1,
/// "swayPeriod": 4, "itemsPerPickup": 2} on a leader with a kinematic Rigidbody and a collider;
/// an AnimationController on the same object is told about pickups (Jump trigger) and the
/// stack size (Health).
class CollectibleStackDemo : public engine::Component {
 public:
  engine::Ref<CollectibleStackHandler> handler;
  /// Forward speed (m/s along +z).
  float speed = 2;
  /// Sideways swing (metres either side) and its period (seconds).
  float sway = 1;
  float swayPeriod = 4;
  /// Items added per collectible touched.
  int32_t itemsPerPickup = 2;

  void OnTriggerEnter(engine::Collider& other) override;
  void Fields(engine::FieldArchive& a) override;

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void StackChanged();
  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<AnimationTemplate::AnimationController> animation_;
  engine::Vec3 origin_{};
  double walked_ = 0;  // seconds of walking
  size_t lastCount_ = 0;
  engine::SubscriberKey stackKey_{};
  engine::SubscriberKey stateKey_{};
};
