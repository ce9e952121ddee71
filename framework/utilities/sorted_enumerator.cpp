/*
 * Keeps routine factories in an ordered map that exists only once something is added, and hands
 * out copies in key order.
 */
#include "framework/utilities/sorted_enumerator.h"

// With 5 and 6 taken, adding at 5 stores under 7; an existing routine is never moved or replaced.
void SortedEnumerator::AddListener(RoutineFactory action, int order) {
  if (!_routinesWithPriority) _routinesWithPriority.emplace();
  while (_routinesWithPriority->count(order)) ++order;
  _routinesWithPriority->emplace(order, std::move(action));
}

std::vector<SortedEnumerator::RoutineFactory> SortedEnumerator::GetInvocationList() const {
  std::vector<RoutineFactory> out;
  if (_routinesWithPriority)
    for (const auto& [order, routine] : *_routinesWithPriority) out.push_back(routine);
  return out;
}

std::vector<int> SortedEnumerator::Orders() const {
  std::vector<int> out;
  if (_routinesWithPriority)
    for (const auto& [order, routine] : *_routinesWithPriority) out.push_back(order);
  return out;
}
