#pragma once
// Counts the heap allocations of a test program. alloc_counter.cpp replaces the global operator
// new; link it into a test executable of its own (every allocation of that program is counted).
// Under AddressSanitizer the replacement still allocates with malloc, which ASan checks.

namespace bolt_test {

/// Allocations through any plain form of operator new since the program started.
long long AllocationCount();

/// How many allocations `f` makes.
template <class F>
long long AllocationsDuring(F&& f) {
  const long long before = AllocationCount();
  f();
  return AllocationCount() - before;
}

}  // namespace bolt_test
