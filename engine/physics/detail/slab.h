#pragma once
// Slots for objects of one type, handed out in order from chunks and reused once given back.
// The objects a step passes over one after another (bodies, their states, colliders' states) then
// lie side by side in memory, so that a pass streams through them instead of jumping about the
// heap between the scene's other objects; with hundreds of bodies this keeps a step's cost growing
// in proportion to them. No compatibility promise; include only from engine/physics.
//
// A slot given back is poisoned under AddressSanitizer until it is handed out again, so a use
// after destruction is still caught. Every object must be destroyed before its slab.

#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOLT_SLAB_ASAN 1
#endif
#endif
#if !defined(BOLT_SLAB_ASAN) && defined(__SANITIZE_ADDRESS__)
#define BOLT_SLAB_ASAN 1
#endif
#ifdef BOLT_SLAB_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine::physics::detail {

template <class T, std::size_t kPerChunk = 64>
class Slab {
 public:
  /// Destroys the object and gives its slot back to the slab it came from.
  struct Deleter {
    Slab* slab = nullptr;
    void operator()(T* p) const noexcept { slab->Destroy(p); }
  };
  using Ptr = std::unique_ptr<T, Deleter>;

  Slab() = default;
  Slab(const Slab&) = delete;
  Slab& operator=(const Slab&) = delete;
  ~Slab() {
    assert(live_ == 0 && "every object of a slab goes before the slab");
#ifdef BOLT_SLAB_ASAN
    for (auto& c : chunks_) ASAN_UNPOISON_MEMORY_REGION(c.get(), sizeof(Slot) * kPerChunk);
#endif
  }

  /// A new T made from `args` in the most recently given-back slot, else in the next fresh one.
  template <class... A>
  Ptr Make(A&&... args) {
    void* slot = Take();
    try {
      T* p = ::new (slot) T(std::forward<A>(args)...);
      ++live_;
      return Ptr(p, Deleter{this});
    } catch (...) {
      Give(slot);
      throw;
    }
  }

  /// Objects made and not yet destroyed.
  std::size_t Live() const { return live_; }

 private:
  // At least the heap's alignment, as the objects had when each came from the heap.
  static constexpr std::size_t kAlign = alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t);
  struct Slot {
    alignas(kAlign) std::byte bytes[sizeof(T)];
  };

  void* Take() {
    if (!free_.empty()) {
      void* slot = free_.back();
      free_.pop_back();
#ifdef BOLT_SLAB_ASAN
      ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
#endif
      return slot;
    }
    if (chunks_.empty() || used_ == kPerChunk) {
      auto chunk = std::make_unique<Slot[]>(kPerChunk);
#ifdef BOLT_SLAB_ASAN
      ASAN_POISON_MEMORY_REGION(chunk.get(), sizeof(Slot) * kPerChunk);
#endif
      chunks_.push_back(std::move(chunk));
      free_.reserve(chunks_.size() * kPerChunk);  // giving back never allocates
      used_ = 0;
    }
    void* slot = &chunks_.back()[used_++];
#ifdef BOLT_SLAB_ASAN
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
#endif
    return slot;
  }

  void Give(void* slot) noexcept {
    free_.push_back(slot);  // room reserved when the slot's chunk was made
#ifdef BOLT_SLAB_ASAN
    ASAN_POISON_MEMORY_REGION(slot, sizeof(Slot));
#endif
  }

  void Destroy(T* p) noexcept {
    p->~T();
    --live_;
    Give(p);
  }

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::vector<void*> free_;
  std::size_t used_ = 0;  // slots handed out of the last chunk
  std::size_t live_ = 0;
};

}  // namespace engine::physics::detail
