/*
 * Times a conditional wait, adding frame time before each check; reaching the limit exactly still
 * waits.
 */
#include "framework/utilities/wait_until_with_timeout.h"

#include "engine/core/time.h"

namespace Qarv::Vantle::Utilities {

bool WaitUntilWithTimeout::keepWaiting() {
  elapsed_ += engine::Time::DeltaTime();
  if (elapsed_ > timeoutTime_) return false;
  return !(predicate_ && predicate_());
}

}  // namespace Qarv::Vantle::Utilities
