#include "engine/core/event.h"

#include "engine/core/log.h"

namespace engine::detail {

uint64_t NextSubscriptionToken() {
  // Tokens only need to be unique within the process; the engine is single-threaded.
  static uint64_t next = 0;
  return ++next;
}

void ReportSubscriberError(std::exception_ptr error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      LogCaught("event subscriber", &e);
    } catch (...) {
      LogCaught("event subscriber", nullptr);
    }
  } catch (...) {
    // Logging itself failed (out of memory): the delivery goes on regardless.
  }
}

}  // namespace engine::detail
