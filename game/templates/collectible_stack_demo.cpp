/*
 * Moves a leader along a path computed from elapsed time and turns its trigger contacts into
 * changes of the stack. Start subscribes to the handler and to the animator, and OnDestroy gives
 * both subscriptions back. The stack's size returns through the handler's event, which
 * StackChanged logs and passes to the animation.
 */
#include "game/templates/collectible_stack_demo.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/templates/obstacle_object1.h"

void CollectibleStackDemo::Start() {
  body_ = gameObject().GetComponent<engine::Rigidbody>();
  animation_ = gameObject().GetComponent<AnimationTemplate::AnimationController>();
  origin_ = transform().Position();
  if (!handler) {
    engine::Log::Error("CollectibleStackDemo on '" + gameObject().Name() + "': no stack handler");
    return;
  }
  // The callback captures this, so the key is kept and removed in OnDestroy; otherwise the handler
  // could call a destroyed component.
  stackKey_ = handler->OnStackListUpdated.Add([this] { StackChanged(); });
  if (animation_ && animation_->animator)
    stateKey_ = animation_->animator->StateEntered().Add([](const std::string& state) { engine::Log::Info("Player animation: " + state); });
}

void CollectibleStackDemo::OnDestroy() {
  if (handler) handler->OnStackListUpdated.Remove(stackKey_);
  if (animation_ && animation_->animator) animation_->animator->StateEntered().Remove(stateKey_);
}

void CollectibleStackDemo::FixedUpdate() {
  walked_ += engine::Time::FixedDeltaTime();
  // A period of 0 or less gives a straight walk and avoids the division.
  const double phase = swayPeriod > 0 ? 2 * 3.14159265358979 * walked_ / swayPeriod : 0;
  // The position is worked out from the origin each step, so rounding does not build up. With
  // speed 2, sway 1 and period 4, one second gives a phase of pi/2 and an offset of (1, 0, 2).
  const engine::Vec3 to = origin_ + engine::Vec3{sway * static_cast<float>(std::sin(phase)), 0, speed * static_cast<float>(walked_)};
  // A kinematic body sweeps through triggers on the way; without one the transform just moves.
  if (body_) body_->MovePosition(to);
  else transform().SetPosition(to);
}

void CollectibleStackDemo::OnTriggerEnter(engine::Collider& other) {
  if (!handler) return;
  engine::GameObject& thing = other.gameObject();
  if (thing.CompareTag("Collectible")) {
    engine::Log::Info("Collected '" + thing.Name() + "'");
    engine::Destroy(thing);
    handler->AddCollectableAsync(itemsPerPickup);
    if (animation_) animation_->SetTrigger(AnimationTemplate::AnimationType::Jump);
  } else if (thing.GetComponent<ObstacleObject1>()) {
    const int count = static_cast<int>(handler->stackList.size());
    engine::Log::Info("Hit obstacle '" + thing.Name() + "' with " + std::to_string(count) + " items");
    // Five items give index 2, so items 0 and 1 stay. A single item gives index 0 and is removed
    // too.
    if (count > 0) handler->RemoveAtFromGivenIndexOfList(count / 2);
  }
}

void CollectibleStackDemo::StackChanged() {
  const size_t count = handler ? handler->stackList.size() : 0;
  // The event follows every re-indexing, which need not change the size, so equal counts are
  // dropped here.
  if (count == lastCount_) return;
  lastCount_ = count;
  engine::Log::Info("Stack holds " + std::to_string(count) + " items");
  if (animation_) animation_->SetInt(AnimationTemplate::AnimationType::Health, static_cast<int32_t>(count));
}

void CollectibleStackDemo::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("handler", handler);
  a("speed", speed);
  a("sway", sway);
  a("swayPeriod", swayPeriod);
  a("itemsPerPickup", itemsPerPickup, engine::FieldLimits<int32_t>{0, 1000});
}
