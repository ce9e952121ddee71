#include "engine/core/event.h"

namespace engine::detail {

uint64_t NextSubscriptionToken() {
  // Tokens only need to be unique within the process; the engine is single-threaded.
  static uint64_t next = 0;
  return ++next;
}

}  // namespace engine::detail
