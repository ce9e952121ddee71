/*
 * Pulses the model of one stacked item and removes the item on request. The pulse acts on the
 * referenced model holder, while removal destroys the object that carries this component.
 */
#include "game/templates/stack_object.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"

void StackObject::CollectAnimation(float delay) {
  engine::Transform* model = modelHolder.Get();
  if (!model) {
    engine::Log::Warning("StackObject on '" + gameObject().Name() + "': no model holder to animate");
    return;
  }
  // An earlier pulse ends first, since two sequences scaling one transform would fight over it.
  engine::Tweens::Kill(*model);
  engine::Tweens::Sequence()
      .Append(engine::Tweens::Scale(*model, kCollectScale, kCollectHalfSeconds).SetEase(engine::Ease::InQuart))
      .Append(engine::Tweens::Scale(*model, 1.0f, kCollectHalfSeconds).SetEase(engine::Ease::OutQuart))
      .SetDelay(delay)
      .SetTarget(model);
}

void StackObject::Pop() { engine::Destroy(gameObject()); }

void StackObject::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("modelHolder", modelHolder);
  a("stackIndex", stackIndex);
}
