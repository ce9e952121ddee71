#pragma once
// The component that holds the timer registry and advances every timer once per frame.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/utilities/timer.h"

namespace Qarv::Vantle::Utilities {

class TimerManager : public engine::Component {
 public:
  /// The current manager; when there is none (or it was destroyed) a new object "TimerManager"
  /// with a manager is made in the active scene and becomes current. Never null while an engine runs.
  static TimerManager* Instance();

  /// The registry in order of creation. A manager starts with an empty one.
  std::vector<std::shared_ptr<Timer>>& _timers() { return timers_; }

  /// Advances every registered timer once, including those an action registers during the walk.
  /// A timer whose callback throws is logged and removed; the others still advance.
  void UpdateTimers();

 protected:
  void OnEnable() override;
  void Update() override { UpdateTimers(); }

 private:
  std::vector<std::shared_ptr<Timer>> timers_;
  static inline engine::Ref<TimerManager> current_;
};

}  // namespace Qarv::Vantle::Utilities
