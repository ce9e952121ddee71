#include "engine/routine/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/routine/detail/frame_pool.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const { return state_ && state_->IsRunning(); }

namespace detail {

void* AllocateRoutineFrame(std::size_t size) {
  Engine* e = Engine::TryCurrent();
  return FramePool::Allocate(e ? &e->Routines().Frames() : nullptr, size);
}

void FreeRoutineFrame(void* p) noexcept { FramePool::Free(p); }

double ScaledNow() { return Time::GameTime(); }
double RealNow() { return Time::RealtimeSinceStartup(); }

void SuspendOn(Routine::Handle h, WaitKind kind, double until, std::function<bool()> cond, WaitObject* obj,
               std::shared_ptr<RoutineState> other) {
  RoutineState* s = h.promise().state;
  s->wait = kind;
  s->suspendedFrame = Time::FrameCount();
  s->until = until;
  s->condition = std::move(cond);
  s->object = obj;
  s->other = std::move(other);
}

}  // namespace detail

bool Routine::Awaiter::await_suspend(Handle parent) {
  detail::RoutineState* ps = parent.promise().state;
  Component* owner = ps->owner.Get();
  // Stopped meanwhile (the routine disabled or destroyed its own component, or deactivated its
  // object): the child never starts, and the parent suspends for good; going on would run code
  // of a stopped routine, perhaps on a freed owner.
  if (ps->stopped || !owner || !owner->IsActiveAndEnabled()) {
    ps->stopped = true;
    return true;
  }
  if (!child->Valid()) return false;
  RoutineHandle h = ps->scheduler->Start(*owner, std::move(*child));
  if (ps->stopped) return true;      // the child stopped us: suspend and never come back
  if (!h.IsRunning()) return false;  // ended at once: go on without a frame's wait
  detail::SuspendOn(parent, detail::WaitKind::Routine, 0, {}, nullptr, h.State());
  return true;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !target || !target->IsRunning(); }

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
  detail::SuspendOn(h, detail::WaitKind::Routine, 0, {}, nullptr, target);
  return true;
}

RoutineScheduler::RoutineScheduler() : frames_(new detail::FramePool()) {
  // Room for a busy level's routines from the start (a few per piece), so that starting one
  // during play does not grow the list.
  live_.reserve(kLiveRoom);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : live_) {
    s->stopped = true;
    if (s->handle && !s->running) {
      s->handle.destroy();
      s->handle = {};
    }
  }
  live_.clear();  // the states go back to the pool before it closes
  frames_->Close();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto s = std::allocate_shared<detail::RoutineState>(detail::FrameAllocator<detail::RoutineState>(frames_));
  s->handle = routine.Release();
  s->handle.promise().state = s.get();
  s->scheduler = this;
  s->owner = &owner;
  live_.push_back(s);
  Resume(*s);
  return RoutineHandle(s);
}

void RoutineScheduler::Finish(detail::RoutineState& s) {
  if (s.handle && !s.running) {
    auto h = s.handle;
    s.handle = {};
    h.destroy();  // destroys the routine's locals now
  }
  s.condition = nullptr;
  s.other.reset();
  compactPending_ = true;
}

void RoutineScheduler::Resume(detail::RoutineState& s) {
  if (!s.handle || s.stopped || s.done) return;
  s.wait = detail::WaitKind::None;
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (s.handle && s.handle.done()) {
    s.done = true;
    if (auto err = s.handle.promise().error) {
      Component* owner = s.owner.Get();
      std::string ctx = "routine of " + (owner ? owner->TypeName() + " on '" + owner->gameObject().Name() + "'" : std::string("a destroyed component"));
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        detail::LogCaught(ctx, &e);
      } catch (...) {
        detail::LogCaught(ctx, nullptr);
      }
    }
  }
  if (s.done || s.stopped) {
    Finish(s);
    ResumeWaitersOf(s);
  }
}

void RoutineScheduler::ResumeWaitersOf(detail::RoutineState& ended) {
  // A routine waiting on this one goes on in the same frame, as if the child's last step were its own.
  for (size_t i = 0; i < live_.size(); ++i) {
    detail::RoutineState* w = live_[i].get();
    if (w->wait == detail::WaitKind::Routine && w->other.get() == &ended && w->IsRunning() && !w->running &&
        w->suspendedFrame < Time::FrameCount())
      Resume(*w);
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<detail::RoutineState>& state) {
  if (!state || !state->IsRunning()) return;
  state->stopped = true;
  Finish(*state);  // deferred to the end of Resume when it is running now
}

void RoutineScheduler::StopAll(const Component& owner) {
  // Index loop: destroying a routine's locals may run destructors that start or stop others.
  for (size_t i = 0; i < live_.size(); ++i) {
    auto s = live_[i];
    if (s->owner.Get() == &owner && s->IsRunning()) Stop(s);
  }
}

bool RoutineScheduler::Due(detail::RoutineState& s) {
  using K = detail::WaitKind;
  if (Time::FrameCount() <= s.suspendedFrame) return false;  // never in the frame it waited
  switch (s.wait) {
    case K::None:
    case K::Frame: return true;
    case K::ScaledUntil: return Time::GameTime() >= s.until;
    case K::RealUntil: return Time::RealtimeSinceStartup() >= s.until;
    case K::Condition: return !s.condition || s.condition();
    case K::Object: return !s.object || !s.object->KeepWaiting();
    case K::Routine: return !s.other || !s.other->IsRunning();
  }
  return true;
}

void RoutineScheduler::ResumeDue() {
  for (size_t i = 0, n = live_.size(); i < n; ++i) {
    detail::RoutineState* s = live_[i].get();
    if (!s->IsRunning() || s->running) continue;
    bool due = false;
    // A wait condition that throws ends its routine: resuming would treat the failure as
    // "satisfied", and letting it out would break the frame.
    if (!Guarded("routine wait condition", [&] { due = Due(*s); })) {
      auto keep = live_[i];  // stopping runs destructors that may start routines (and grow the list)
      Stop(keep);
      continue;
    }
    if (due) Resume(*s);
  }
  if (compactPending_) {
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](auto& s) { return !s->IsRunning() && !s->running; }), live_.end());
    compactPending_ = false;
  }
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (auto& s : live_)
    if (s->IsRunning()) ++n;
  return n;
}

}  // namespace engine
