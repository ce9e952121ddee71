/*
 * Counts the program's heap allocations by routing the replaced forms of operator new through one
 * function, which raises an atomic counter, calls the hook if one is set and takes the memory from
 * malloc; the replaced forms of delete give it back with free.
 */
#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocations{0};
std::atomic<void (*)()> g_hook{nullptr};

void* Counted(std::size_t n) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // The pointer is loaded once, so clearing the hook from another thread cannot make it null
  // between the test and the call.
  if (auto hook = g_hook.load(std::memory_order_relaxed)) hook();
  // malloc(0) may return null, which the throwing forms would report as out of memory, so zero
  // bytes become one.
  return std::malloc(n ? n : 1);
}
}  // namespace

long long bolt_test::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void bolt_test::SetAllocationHook(void (*hook)()) { g_hook.store(hook, std::memory_order_relaxed); }

// Every plain form is replaced, so that what one form allocates any other may free.
void* operator new(std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
