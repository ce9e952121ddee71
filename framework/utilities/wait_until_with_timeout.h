#pragma once
// A wait object for timed routines: resumes when a condition holds or when a time limit of scaled
// game time has passed, whichever comes first.

#include <functional>

#include "engine/routine/routine.h"

namespace Qarv::Vantle::Utilities {

class WaitUntilWithTimeout : public engine::WaitObject {
 public:
  /// `timeoutTime` in seconds of scaled time, counted from the first time it is asked.
  WaitUntilWithTimeout(std::function<bool()> predicate, float timeoutTime) : predicate_(std::move(predicate)), timeoutTime_(timeoutTime) {}

  /// Adds the frame's scaled time; false once past the limit (condition not asked) or once the
  /// condition holds. An empty condition counts as never holding.
  bool keepWaiting();
  bool KeepWaiting() override { return keepWaiting(); }

 private:
  std::function<bool()> predicate_;
  float timeoutTime_;
  float elapsed_ = 0;
};

}  // namespace Qarv::Vantle::Utilities
