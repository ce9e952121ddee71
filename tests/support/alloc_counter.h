#pragma once
// Counts the heap allocations of a test program. alloc_counter.cpp replaces the global operator
// new; link it into a test executable of its own (every allocation of that program is counted).
// Under AddressSanitizer the replacement still allocates with malloc, which ASan checks.

namespace bolt_test {

/// Allocations through any plain form of operator new since the program started.
long long AllocationCount();

/// Calls `hook` on every counted allocation from now on (nullptr: none). The hook must not
/// allocate through operator new itself, or guard against re-entry; a benchmark uses it to
/// record where allocations come from.
void SetAllocationHook(void (*hook)());

/// How many allocations `f` makes.
template <class F>
long long AllocationsDuring(F&& f) {
  const long long before = AllocationCount();
  f();
  return AllocationCount() - before;
}

}  // namespace bolt_test
