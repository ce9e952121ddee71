/*
 * Finds a stored kind in kEndpoints by exact, case-sensitive comparison, entry by entry.
 */
#include "apps/collector/endpoints.h"

namespace collector {

std::optional<size_t> KindOrder(std::string_view kind) {
  for (size_t i = 0; i < kEndpoints.size(); ++i) {
    if (kEndpoints[i].kind == kind) return i;
  }
  return std::nullopt;
}

}  // namespace collector
