#pragma once
// Internal: the subsystem that advances every enabled animator once per frame. No compatibility
// promise.

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

namespace engine::detail {

class AnimatorSystem : public Subsystem {
 public:
  /// The engine's animator subsystem, added on first use.
  static AnimatorSystem& For(Engine& engine);

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void OnTweens() override;

 private:
  // Entries are checked references: an animator torn down without its OnDisable (an engine
  // being destroyed) reads empty rather than dangling.
  std::vector<Ref<Animator>> animators_;
  bool holes_ = false;      // entries were removed and wait for compaction
  bool advancing_ = false;  // inside OnTweens: removals leave holes, additions join next frame
  void Compact();
};

}  // namespace engine::detail
