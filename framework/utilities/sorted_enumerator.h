#pragma once
// Routines kept in ascending order of an integer priority; a taken order moves the new routine
// to the next free one.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/routine/routine.h"

class SortedEnumerator {
 public:
  /// Makes a routine to run (called when the routine is wanted, so it can be run again).
  using RoutineFactory = std::function<engine::Routine()>;

  /// Stores `action` under `order`, or under the first free order above it.
  void AddListener(RoutineFactory action, int order);
  /// The stored routines in ascending order; empty while IsNull (callers check IsNull first).
  std::vector<RoutineFactory> GetInvocationList() const;
  /// True while nothing has been added, or after SetNull.
  bool IsNull() const { return !_routinesWithPriority.has_value(); }
  /// Drops everything stored.
  void SetNull() { _routinesWithPriority.reset(); }

  /// The order each stored routine sits under, ascending (for inspection).
  std::vector<int> Orders() const;

 private:
  std::optional<std::map<int, RoutineFactory>> _routinesWithPriority;
};
