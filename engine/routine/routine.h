#pragma once
// Timed routines on C++20 coroutines, resumed once per frame after the Update callbacks.
//
//   engine::Routine Blink() {
//     while (true) {
//       co_await engine::WaitSeconds(0.5f);     // scaled game time
//       Toggle();
//     }
//   }
//   StartRoutine(Blink());                      // inside a component
//
// A routine belongs to the component that started it and stops for good when that component
// is disabled or destroyed or its object deactivated: its locals are destroyed and it is never
// resumed again, even when the stop happens while it is running.
//
// The project builds with clang: g++ 12 destroys the temporaries of a co_await expression twice
// (a lambda with captures passed to WaitUntil, an awaiter holding a shared_ptr), which corrupts
// memory. Configuring with g++ 12 or older stops with an error (cmake/compiler_check.cmake).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class RoutineScheduler;

/// Something a routine can wait on: asked once per frame whether to keep waiting.
class WaitObject {
 public:
  virtual ~WaitObject() = default;
  /// True to wait another frame.
  virtual bool KeepWaiting() = 0;
};

namespace detail {
struct RoutineState;
class FramePool;
/// Memory for a coroutine frame: from the running engine's routine scheduler, kept for reuse.
void* AllocateRoutineFrame(std::size_t size);
/// Gives a frame's memory back (safe after its scheduler has gone).
void FreeRoutineFrame(void* p) noexcept;
}

/// The return type of a routine coroutine. Move-only; does nothing until started.
class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::exception_ptr error;
    // Frames come from the scheduler's recycling pool: a routine start allocates nothing in
    // steady play.
    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* p) noexcept { detail::FreeRoutineFrame(p); }
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  /// Gives up ownership of the coroutine (the scheduler takes it).
  Handle Release() { Handle h = handle_; handle_ = {}; return h; }

  /// Awaiting a routine starts it on the same component and waits until it ends.
  struct Awaiter {
    Routine* child;
    std::shared_ptr<detail::RoutineState> started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{this, nullptr}; }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_{};
};

/// Refers to a started routine; empty when the start failed.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  /// True until the routine ends or is stopped.
  bool IsRunning() const;
  bool Empty() const { return !state_; }
  explicit operator bool() const { return IsRunning(); }
  const std::shared_ptr<detail::RoutineState>& State() const { return state_; }

  struct Awaiter {
    std::shared_ptr<detail::RoutineState> target;
    bool await_ready() const noexcept;
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
  };
  /// Awaiting a handle waits until that routine ends or is stopped.
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<detail::RoutineState> state_;
};

// ---- waits ---------------------------------------------------------------------------------

namespace detail {
enum class WaitKind : uint8_t { None, Frame, ScaledUntil, RealUntil, Condition, Object, Routine };
void SuspendOn(Routine::Handle h, WaitKind kind, double until = 0, std::function<bool()> cond = {},
               WaitObject* obj = nullptr, std::shared_ptr<RoutineState> other = nullptr);
double ScaledNow();
double RealNow();
}  // namespace detail

/// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, detail::WaitKind::Frame); }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (never ends while the time scale is 0).
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, detail::WaitKind::ScaledUntil, detail::ScaledNow() + seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (goes on while the time scale is 0).
struct WaitRealtime {
  float seconds;
  explicit WaitRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, detail::WaitKind::RealUntil, detail::RealNow() + seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits until `condition` is true, testing it once per frame from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, detail::WaitKind::Condition, 0, std::move(condition)); }
  void await_resume() const noexcept {}
};

/// Waits while `condition` is true.
struct WaitWhile {
  std::function<bool()> condition;
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, detail::WaitKind::Condition, 0, [c = std::move(condition)] { return !c(); });
  }
  void await_resume() const noexcept {}
};

/// Waiting on a wait object: it is asked once per frame, from the next frame on. The object
/// must outlive the wait.
struct WaitFor {
  WaitObject* object;
  explicit WaitFor(WaitObject& o) : object(&o) {}
  explicit WaitFor(WaitObject* o) : object(o) {}
  bool await_ready() const noexcept { return object == nullptr; }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, detail::WaitKind::Object, 0, {}, object); }
  void await_resume() const noexcept {}
};
inline WaitFor operator co_await(WaitObject& o) { return WaitFor(o); }

// ---- scheduler -----------------------------------------------------------------------------

namespace detail {
struct RoutineState {
  Routine::Handle handle{};
  RoutineScheduler* scheduler = nullptr;
  Ref<Component> owner;
  WaitKind wait = WaitKind::None;
  int64_t suspendedFrame = 0;
  double until = 0;
  std::function<bool()> condition;
  WaitObject* object = nullptr;
  std::shared_ptr<RoutineState> other;
  bool running = false;
  bool stopped = false;
  bool done = false;
  bool IsRunning() const { return !stopped && !done; }
};
}  // namespace detail

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `routine` owned by `owner`; runs it at once until its first wait.
  RoutineHandle Start(Component& owner, Routine routine);
  /// Stops a routine; its locals are destroyed now (or as soon as it suspends, when running).
  void Stop(const std::shared_ptr<detail::RoutineState>& state);
  /// Stops every routine owned by `owner`.
  void StopAll(const Component& owner);
  /// Resumes every routine whose wait is over; called once per frame by the engine.
  void ResumeDue();
  /// Routines alive (started and not ended).
  size_t Count() const;
  /// The pool that this scheduler's coroutine frames and routine states come from.
  detail::FramePool& Frames() { return *frames_; }

 private:
  void Resume(detail::RoutineState& s);
  void Finish(detail::RoutineState& s);
  void ResumeWaitersOf(detail::RoutineState& ended);
  bool Due(detail::RoutineState& s);
  static constexpr size_t kLiveRoom = 256;
  // Closed (not deleted) by the destructor: frames still held elsewhere free into it later.
  detail::FramePool* frames_;
  std::vector<std::shared_ptr<detail::RoutineState>> live_;
  bool compactPending_ = false;
};

}  // namespace engine
