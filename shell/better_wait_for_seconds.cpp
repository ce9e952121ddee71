#include "shell/better_wait_for_seconds.h"

#include <algorithm>

#include "engine/core/time.h"

namespace {

// One pool per wait type: `owned` keeps every object the pool ever made, `free` is the stack
// handed out from.
template <class W>
struct WaitPool {
  std::vector<std::unique_ptr<W>> owned;
  std::vector<W*> free;
  uint64_t leases = 0;

  WaitPool() {
    owned.reserve(BetterWaitForSeconds::POOL_INITIAL_SIZE);
    free.reserve(BetterWaitForSeconds::POOL_INITIAL_SIZE);
    for (size_t i = 0; i < BetterWaitForSeconds::POOL_INITIAL_SIZE; ++i) {
      owned.push_back(std::make_unique<W>());
      free.push_back(owned.back().get());
    }
  }
  bool Owns(const W& w) const {
    return std::any_of(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == &w; });
  }
};

// Both pools are made together, at the first use of either (or at Prepare), so that the first
// real-time wait of a level does not fill its pool mid-play.
struct Pools {
  WaitPool<BetterWaitForSeconds::WaitForSeconds> scaled;
  WaitPool<BetterWaitForSeconds::WaitForSecondsRealtime> realtime;
};
Pools& AllPools() {
  static Pools pools;
  return pools;
}
WaitPool<BetterWaitForSeconds::WaitForSeconds>& ScaledPool() { return AllPools().scaled; }
WaitPool<BetterWaitForSeconds::WaitForSecondsRealtime>& RealtimePool() { return AllPools().realtime; }

}  // namespace

bool BetterWaitForSeconds::WaitForSeconds::KeepWaiting() {
  if (engine::Time::GameTime() < waitUntil) return true;
  Pool(*this);
  return false;
}

bool BetterWaitForSeconds::WaitForSecondsRealtime::KeepWaiting() {
  if (static_cast<float>(engine::Time::RealtimeSinceStartup()) < waitUntil) return true;
  Pool(*this);
  return false;
}

namespace {
template <class W, class Pool>
W& Take(Pool& pool, uint64_t& lease) {
  W* w;
  if (pool.free.empty()) {
    pool.owned.push_back(std::make_unique<W>());
    // Room on the stack for every object there is, so that giving them back never allocates.
    pool.free.reserve(pool.owned.size());
    w = pool.owned.back().get();
  } else {
    w = pool.free.back();
    pool.free.pop_back();
  }
  lease = ++pool.leases;
  return *w;
}
}  // namespace

BetterWaitForSeconds::Lease<BetterWaitForSeconds::WaitForSeconds> BetterWaitForSeconds::Wait(float seconds) {
  uint64_t lease = 0;
  WaitForSeconds& w = Take<WaitForSeconds>(ScaledPool(), lease);
  w.lease_ = lease;
  w.pooled_ = false;
  w.waitUntil = engine::Time::GameTime() + seconds;
  return Lease<WaitForSeconds>(w, lease);
}

BetterWaitForSeconds::Lease<BetterWaitForSeconds::WaitForSecondsRealtime> BetterWaitForSeconds::WaitRealtime(float seconds) {
  uint64_t lease = 0;
  WaitForSecondsRealtime& w = Take<WaitForSecondsRealtime>(RealtimePool(), lease);
  w.lease_ = lease;
  w.pooled_ = false;
  w.waitUntil = static_cast<float>(engine::Time::RealtimeSinceStartup()) + seconds;
  return Lease<WaitForSecondsRealtime>(w, lease);
}

void BetterWaitForSeconds::Pool(WaitForSeconds& wait) {
  // Each object at most once on the stack: twice would hand it to two routines.
  if (wait.pooled_ || !ScaledPool().Owns(wait)) return;
  wait.pooled_ = true;
  ScaledPool().free.push_back(&wait);
}

void BetterWaitForSeconds::Pool(WaitForSecondsRealtime& wait) {
  if (wait.pooled_ || !RealtimePool().Owns(wait)) return;
  wait.pooled_ = true;
  RealtimePool().free.push_back(&wait);
}

// A lease returns only the hand-out it made: once the object has gone back and out again, the
// old lease must leave it to its new holder.
void BetterWaitForSeconds::Return(WaitForSeconds& wait, uint64_t lease) {
  if (wait.lease_ == lease) Pool(wait);
}
void BetterWaitForSeconds::Return(WaitForSecondsRealtime& wait, uint64_t lease) {
  if (wait.lease_ == lease) Pool(wait);
}

void BetterWaitForSeconds::Prepare() { AllPools(); }

size_t BetterWaitForSeconds::PooledCount() { return ScaledPool().free.size(); }
size_t BetterWaitForSeconds::PooledRealtimeCount() { return RealtimePool().free.size(); }
