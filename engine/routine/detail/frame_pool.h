#pragma once
// Internals of the routine scheduler: the memory of coroutine frames and routine states, kept
// for reuse by size class so that starting a routine allocates nothing once a block of its size
// has been freed before. No compatibility promise; include only from engine/routine.
//
// Every block starts with a header naming its pool and size class, so a block can be freed after
// its scheduler has gone (a routine object that was never started may outlive the engine): the
// pool then stays behind, closed, until its last block is freed. Under AddressSanitizer, blocks
// waiting for reuse are poisoned (a use after free of a routine's frame is still caught), and so
// is the unused tail of a block in use (an overflow too).

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace engine::detail {

class FramePool {
 public:
  /// Block sizes (header included) up to which freed blocks are kept; larger ones go to the heap.
  static constexpr std::array<std::size_t, 6> kClassSizes = {64, 128, 256, 512, 1024, 2048};

  /// Blocks of each class made up front, so that the first routines of a run allocate nothing.
  static constexpr std::array<std::size_t, 6> kWarmBlocks = {32, 32, 32, 16, 8, 4};

  FramePool();
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;

  /// A block of at least `size` bytes, aligned for any object; from `pool` when given (and open),
  /// else straight from the heap. Throws std::bad_alloc.
  static void* Allocate(FramePool* pool, std::size_t size);
  /// Gives back a block from Allocate (null is ignored): kept by its pool while open, else freed.
  static void Free(void* p) noexcept;
  /// Called by the owner instead of delete: frees the kept blocks; the pool itself goes with its
  /// last block still handed out.
  void Close() noexcept;

  /// Blocks handed out and not given back.
  std::size_t Outstanding() const { return outstanding_; }
  /// Blocks kept for reuse.
  std::size_t Kept() const;

 private:
  ~FramePool() = default;
  std::array<std::vector<void*>, kClassSizes.size()> kept_;
  std::size_t outstanding_ = 0;
  bool open_ = true;
};

/// An allocator drawing from a FramePool (for the routine states the scheduler shares).
template <class T>
struct FrameAllocator {
  using value_type = T;
  FramePool* pool = nullptr;
  explicit FrameAllocator(FramePool* p) : pool(p) {}
  template <class U>
  FrameAllocator(const FrameAllocator<U>& o) : pool(o.pool) {}
  T* allocate(std::size_t n) { return static_cast<T*>(FramePool::Allocate(pool, n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { FramePool::Free(p); }
  template <class U>
  bool operator==(const FrameAllocator<U>& o) const { return pool == o.pool; }
};

}  // namespace engine::detail
