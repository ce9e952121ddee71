#pragma once
// Pooled wait objects for timed routines:
//
//   co_await BetterWaitForSeconds::Wait(0.5f);          // scaled game time
//   co_await BetterWaitForSeconds::WaitRealtime(1.0f);  // real time, goes on at time scale 0
//
// Wait takes an object from a pool and the object goes back once it has been waited out, so
// repeated waits allocate nothing. The lease Wait returns also gives the object back when it
// ends unused or its routine is stopped mid-wait, so a stopped routine costs the pool nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/routine.h"

class BetterWaitForSeconds {
 public:
  BetterWaitForSeconds() = delete;

  /// Objects each pool is filled with when the class is first used.
  static constexpr size_t POOL_INITIAL_SIZE = 5;

  /// Keeps a routine waiting while scaled game time is below `waitUntil` (seconds since start).
  class WaitForSeconds : public engine::WaitObject {
   public:
    float waitUntil = 0;
    /// False (and the object back on its stack) once scaled game time reaches waitUntil.
    bool KeepWaiting() override;

   private:
    friend class BetterWaitForSeconds;
    uint64_t lease_ = 0;   // which hand-out this is; a lease only returns its own
    bool pooled_ = true;
  };
  /// The same on real time since the application started.
  class WaitForSecondsRealtime : public engine::WaitObject {
   public:
    float waitUntil = 0;
    /// False (and the object back on its stack) once real time reaches waitUntil.
    bool KeepWaiting() override;

   private:
    friend class BetterWaitForSeconds;
    uint64_t lease_ = 0;
    bool pooled_ = true;
  };

  /// One hand-out of a pooled object: await it, read it as the wait object; move-only. Its end
  /// puts the object back on its stack if that has not happened yet.
  template <class W>
  class Lease {
   public:
    Lease(Lease&& o) noexcept : object_(o.object_), lease_(o.lease_) { o.object_ = nullptr; }
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    ~Lease() {
      if (object_) Return(*object_, lease_);
    }
    /// The pooled wait object (valid while the lease lives).
    W& Get() const { return *object_; }
    W* operator->() const { return object_; }
    operator W&() const { return *object_; }
    /// Waiting on the lease waits on its object.
    engine::WaitFor operator co_await() const { return engine::WaitFor(*object_); }

   private:
    friend class BetterWaitForSeconds;
    Lease(W& object, uint64_t lease) : object_(&object), lease_(lease) {}
    W* object_;
    uint64_t lease_;
  };

  /// A pooled wait of `seconds` of scaled game time (a new object joins the pool when the stack
  /// is empty; the stacks have no upper bound).
  static Lease<WaitForSeconds> Wait(float seconds);
  /// A pooled wait of `seconds` of real time.
  static Lease<WaitForSecondsRealtime> WaitRealtime(float seconds);
  /// Puts an object of the pool back onto its stack; one already there, or from elsewhere, is ignored.
  static void Pool(WaitForSeconds& wait);
  /// The same for the real-time stack.
  static void Pool(WaitForSecondsRealtime& wait);

  /// Fills both pools now if not yet done (the game does when it installs its modules), so
  /// that the first wait during play allocates nothing.
  static void Prepare();

  /// Objects waiting on the scaled-time stack.
  static size_t PooledCount();
  /// Objects waiting on the real-time stack.
  static size_t PooledRealtimeCount();

 private:
  static void Return(WaitForSeconds& wait, uint64_t lease);
  static void Return(WaitForSecondsRealtime& wait, uint64_t lease);
};
