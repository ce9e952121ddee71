#include "framework/utilities/timer_manager.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Qarv::Vantle::Utilities {

TimerManager* TimerManager::Instance() {
  if (!current_) {
    engine::GameObject* go = engine::Engine::Current().world().CreateObject("TimerManager");
    // OnEnable makes it current when the object is active; set it here too in case it is not.
    current_ = go->AddComponent<TimerManager>();
  }
  return current_.Get();
}

void TimerManager::OnEnable() { current_ = this; }

void TimerManager::UpdateTimers() {
  // By position with the length read afresh: timers an action adds are advanced this frame, and
  // one that leaves the registry lets the next one move into its place.
  size_t i = 0;
  while (i < timers_.size()) {
    std::shared_ptr<Timer> t = timers_[i];
    try {
      t->UpdateTimer();
    } catch (const std::exception& e) {
      // A failing timer would fail again every frame; drop it so the others keep running.
      engine::Log::Exception("TimerException", e.what(), t->functionID);
      std::erase(timers_, t);
    }
    if (i < timers_.size() && timers_[i] == t) ++i;
  }
}

}  // namespace Qarv::Vantle::Utilities
