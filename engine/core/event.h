#pragma once
// Callback lists whose subscribers can be removed by identity: a (object, member function)
// pair, a free function, or the token returned for a lambda.

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// Identity of one subscription. Tokens from lambdas are unique; member and free functions
/// compare by their target.
struct SubscriberKey {
  const void* object = nullptr;
  unsigned char fn[2 * sizeof(void*)] = {};
  uint64_t token = 0;
  bool operator==(const SubscriberKey& o) const {
    return object == o.object && token == o.token && std::memcmp(fn, o.fn, sizeof fn) == 0;
  }
};

namespace detail {
uint64_t NextSubscriptionToken();
/// Logs an exception a subscriber threw (the exception in flight); defined with the log.
void ReportSubscriberError(std::exception_ptr error) noexcept;
template <class M>
SubscriberKey MakeKey(const void* obj, M m) {
  static_assert(sizeof(M) <= sizeof(SubscriberKey::fn));
  SubscriberKey k;
  k.object = obj;
  std::memcpy(k.fn, &m, sizeof(M));
  return k;
}
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  /// Adds a callable; the returned key removes it again.
  SubscriberKey Add(Fn fn) {
    SubscriberKey k;
    k.token = detail::NextSubscriptionToken();
    entries_.push_back({k, std::make_shared<const Fn>(std::move(fn))});
    ReserveSnapshot();
    return k;
  }
  /// Adds a lambda or other callable object (capture-less lambdas too, which would otherwise be
  /// ambiguous with the function-pointer form); the returned key removes it again.
  template <class F, std::enable_if_t<std::is_invocable_v<std::decay_t<F>&, Args...> &&
                                          !std::is_same_v<std::decay_t<F>, Fn> &&
                                          !std::is_pointer_v<std::decay_t<F>>, int> = 0>
  SubscriberKey Add(F&& fn) {
    return Add(Fn(std::forward<F>(fn)));
  }
  /// Adds `obj->m(...)`; removable with Remove(obj, m). Adding the same pair twice calls it twice.
  template <class C>
  SubscriberKey Add(C* obj, void (C::*m)(Args...)) {
    SubscriberKey k = detail::MakeKey(obj, m);
    entries_.push_back({k, std::make_shared<const Fn>([obj, m](Args... a) { (obj->*m)(std::forward<Args>(a)...); })});
    ReserveSnapshot();
    return k;
  }
  /// Adds a free function; removable with Remove(f).
  SubscriberKey Add(void (*f)(Args...)) {
    SubscriberKey k = detail::MakeKey(nullptr, f);
    entries_.push_back({k, std::make_shared<const Fn>(f)});
    ReserveSnapshot();
    return k;
  }
  /// Removes the most recently added subscription with this key; false when none matched.
  bool Remove(const SubscriberKey& k) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->key == k && it->fn) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  template <class C>
  bool Remove(C* obj, void (C::*m)(Args...)) { return Remove(detail::MakeKey(obj, m)); }
  bool Remove(void (*f)(Args...)) { return Remove(detail::MakeKey(nullptr, f)); }

  /// Calls every subscriber in order of addition. Subscribers added during the call are not
  /// called this time; removed ones are skipped. A subscriber that throws is logged at the
  /// exception kind and the later ones are still called.
  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    // The subscribers as they are now, copied into a buffer kept between calls (shared
    // callables: copying allocates nothing once the buffer has grown); a call made from inside
    // a subscriber takes a buffer of its own.
    std::vector<Entry> nested;
    std::vector<Entry>& snapshot = invoking_ > 0 ? nested : scratch_;
    snapshot.assign(entries_.begin(), entries_.end());
    struct Depth {
      const Event& event;
      std::vector<Entry>& snapshot;
      explicit Depth(const Event& e, std::vector<Entry>& s) : event(e), snapshot(s) { ++event.invoking_; }
      ~Depth() {
        --event.invoking_;
        snapshot.clear();  // keeps its capacity, lets go of the callables
      }
    } depth(*this, snapshot);
    for (auto& e : snapshot) {
      if (!Contains(e.key)) continue;
      try {
        (*e.fn)(args...);
      } catch (...) {
        detail::ReportSubscriberError(std::current_exception());
      }
    }
  }
  void operator()(Args... args) const { Invoke(args...); }
  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    SubscriberKey key;
    std::shared_ptr<const Fn> fn;  // never null
  };
  // Room in the snapshot buffer for every subscriber, so that Invoke copies without allocating;
  // never while an Invoke walks that buffer (a subscriber adding another).
  void ReserveSnapshot() {
    if (invoking_ == 0) scratch_.reserve(entries_.size());
  }
  bool Contains(const SubscriberKey& k) const {
    for (auto& e : entries_)
      if (e.key == k) return true;
    return false;
  }
  std::vector<Entry> entries_;
  mutable std::vector<Entry> scratch_;  // the outermost Invoke's snapshot
  mutable int invoking_ = 0;            // Invoke calls under way
};

}  // namespace engine
