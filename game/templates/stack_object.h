#pragma once
// One item of a collectible stack.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

/// Authored as {"type": "StackObject", "modelHolder": {"ref": n}}.
class StackObject : public engine::Component {
 public:
  /// Scale grown by the collect animation: 1.5 and back over 0.15 s each way.
  static constexpr float kCollectScale = 1.5f;
  static constexpr float kCollectHalfSeconds = 0.15f;

  /// The transform the collect animation scales (usually the visible model).
  engine::Ref<engine::Transform> modelHolder;
  /// Position in the stack, set by the stack.
  int32_t stackIndex = 0;

  /// After `delay` seconds of scaled time, grows the model holder to 1.5 (quartic in) and back to
  /// 1 (quartic out). Replaces a collect animation still running; without a model holder, logs.
  void CollectAnimation(float delay);
  /// Destroys this item's scene object (at the end of the frame).
  void Pop();

  void Fields(engine::FieldArchive& a) override;
};
