#include "engine/routine/detail/frame_pool.h"

#include <algorithm>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOLT_FRAME_POOL_ASAN 1
#endif
#endif
#if !defined(BOLT_FRAME_POOL_ASAN) && defined(__SANITIZE_ADDRESS__)
#define BOLT_FRAME_POOL_ASAN 1
#endif
#ifdef BOLT_FRAME_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define BOLT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BOLT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BOLT_POISON(p, n) ((void)(p), (void)(n))
#define BOLT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {
namespace {

// Sits in front of every block; its size keeps the block aligned for any object.
struct alignas(alignof(std::max_align_t)) Header {
  FramePool* pool;    // null for a block that came straight from the heap
  uint32_t sizeClass; // index into kClassSizes, or kHeapClass
};
constexpr uint32_t kHeapClass = ~0u;

uint32_t ClassFor(std::size_t total) {
  for (uint32_t i = 0; i < FramePool::kClassSizes.size(); ++i)
    if (total <= FramePool::kClassSizes[i]) return i;
  return kHeapClass;
}

}  // namespace

FramePool::FramePool() {
  for (uint32_t cls = 0; cls < kClassSizes.size(); ++cls) {
    kept_[cls].reserve(2 * kWarmBlocks[cls]);
    for (std::size_t i = 0; i < kWarmBlocks[cls]; ++i) {
      void* block = ::operator new(kClassSizes[cls]);
      kept_[cls].push_back(block);
      BOLT_POISON(block, kClassSizes[cls]);
    }
  }
}

void* FramePool::Allocate(FramePool* pool, std::size_t size) {
  const std::size_t total = size + sizeof(Header);
  uint32_t cls = ClassFor(total);
  if (pool && !pool->open_) pool = nullptr;
  Header* h = nullptr;
  if (pool && cls != kHeapClass && !pool->kept_[cls].empty()) {
    h = static_cast<Header*>(pool->kept_[cls].back());
    pool->kept_[cls].pop_back();
    BOLT_UNPOISON(h, total);
  } else {
    // A class block gets its full class size, so that it can serve any request of its class later.
    h = static_cast<Header*>(::operator new(cls == kHeapClass ? total : kClassSizes[cls]));
  }
  // What lies past this request stays poisoned: an overflow of the frame is caught as well.
  if (cls != kHeapClass) BOLT_POISON(reinterpret_cast<char*>(h) + total, kClassSizes[cls] - total);
  h->pool = pool;
  h->sizeClass = cls;
  if (pool) ++pool->outstanding_;
  return h + 1;
}

void FramePool::Free(void* p) noexcept {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  FramePool* pool = h->pool;
  const uint32_t cls = h->sizeClass;
  if (!pool) {
    if (cls != kHeapClass) BOLT_UNPOISON(h, kClassSizes[cls]);
    ::operator delete(h);
    return;
  }
  --pool->outstanding_;
  bool kept = false;
  if (pool->open_ && cls != kHeapClass) {
    try {
      pool->kept_[cls].push_back(h);
      kept = true;
      BOLT_POISON(h, kClassSizes[cls]);
    } catch (...) {
      // No room to remember it: give it back to the heap instead.
    }
  }
  if (!kept) {
    if (cls != kHeapClass) BOLT_UNPOISON(h, kClassSizes[cls]);
    ::operator delete(h);
  }
  if (!pool->open_ && pool->outstanding_ == 0) delete pool;
}

void FramePool::Close() noexcept {
  open_ = false;
  for (uint32_t cls = 0; cls < kept_.size(); ++cls) {
    for (void* block : kept_[cls]) {
      BOLT_UNPOISON(block, kClassSizes[cls]);
      ::operator delete(block);
    }
    kept_[cls].clear();
    kept_[cls].shrink_to_fit();
  }
  if (outstanding_ == 0) delete this;
}

std::size_t FramePool::Kept() const {
  std::size_t n = 0;
  for (const auto& k : kept_) n += k.size();
  return n;
}

}  // namespace engine::detail
