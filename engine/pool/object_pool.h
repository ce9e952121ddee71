#pragma once
// A generic pool of reusable elements: Get() hands out a kept element or makes a new one,
// Release() gives one back, and the pool keeps at most MaxSize() of the given-back elements,
// discarding the rest.
//
//   engine::ObjectPool<Bullet*> pool(
//       [] { return new Bullet; },           // create
//       [](Bullet* b) { b->Show(); },        // taken
//       [](Bullet* b) { b->Hide(); },        // given back
//       [](Bullet* b) { delete b; },         // discarded
//       true, 10, 100);                      // double-give-back check, capacity, maximum kept
//
// The pool does not own its elements: whatever the discard callback does is the only cleanup,
// and elements still kept when the pool goes away are left to their owner (call Clear() first to
// discard them). Main thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ObjectPool {
 public:
  using CreateFn = std::function<T()>;
  using ActionFn = std::function<void(T&)>;

  /// A pool that makes elements with `create`. The callbacks may be empty. `defaultCapacity`
  /// only reserves room (4096 elements at most); `maxSize` is how many given-back elements are kept (at least 1, else
  /// std::invalid_argument). With `collectionCheck`, giving back an element the pool already
  /// holds throws std::invalid_argument.
  ObjectPool(CreateFn create, ActionFn onGet = {}, ActionFn onRelease = {}, ActionFn onDestroy = {},
             bool collectionCheck = true, int defaultCapacity = 10, int maxSize = 10000)
      : create_(std::move(create)),
        onGet_(std::move(onGet)),
        onRelease_(std::move(onRelease)),
        onDestroy_(std::move(onDestroy)),
        collectionCheck_(collectionCheck),
        maxSize_(maxSize) {
    if (!create_) throw std::invalid_argument("ObjectPool: a create function is required");
    if (maxSize <= 0) throw std::invalid_argument("ObjectPool: the maximum size must be above 0, got " + std::to_string(maxSize));
    // Reserving is only a head start; a huge capacity must not allocate up front.
    kept_.reserve(static_cast<size_t>(std::clamp(defaultCapacity, 0, std::min(maxSize, kMaxReserve))));
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ObjectPool(ObjectPool&&) = default;
  ObjectPool& operator=(ObjectPool&&) = default;

  /// The most recently given-back element, or a new one when none is kept; the take callback
  /// runs on it before it is returned.
  T Get() {
    T element = TakeOrCreate();
    ++active_;
    if (onGet_) onGet_(element);
    return element;
  }

  /// Gives `element` back: the give-back callback runs, then the pool keeps it, or discards it
  /// (discard callback) when it already keeps MaxSize() elements. Throws std::invalid_argument
  /// when the check is on and the pool already holds this element; nothing changes then.
  void Release(T element) {
    if (collectionCheck_ && std::find(kept_.begin(), kept_.end(), element) != kept_.end())
      throw std::invalid_argument("ObjectPool: an element was given back twice");
    if (onRelease_) onRelease_(element);
    if (active_ > 0) --active_;
    if (kept_.size() < static_cast<size_t>(maxSize_)) {
      kept_.push_back(std::move(element));
    } else if (onDestroy_) {
      onDestroy_(element);
    }
  }

  /// Discards every kept element (discard callback on each). Handed-out elements are not touched.
  void Clear() {
    std::vector<T> dropping;
    dropping.swap(kept_);
    if (onDestroy_)
      for (T& e : dropping) onDestroy_(e);
  }

  /// Elements handed out and not given back.
  int CountActive() const { return active_; }
  /// Elements kept for reuse.
  int CountInactive() const { return static_cast<int>(kept_.size()); }
  /// Handed out plus kept.
  int CountAll() const { return CountActive() + CountInactive(); }
  /// How many given-back elements are kept at most.
  int MaxSize() const { return maxSize_; }

 private:
  T TakeOrCreate() {
    if (kept_.empty()) return create_();
    T element = std::move(kept_.back());
    kept_.pop_back();
    return element;
  }

  static constexpr int kMaxReserve = 4096;
  CreateFn create_;
  ActionFn onGet_, onRelease_, onDestroy_;
  bool collectionCheck_;
  int maxSize_;
  int active_ = 0;
  std::vector<T> kept_;
};

}  // namespace engine
