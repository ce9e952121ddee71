#pragma once
// Handles to tweens and sequences, with their fluent settings:
//
//   Tweens::Move(transform, {0, 2, 0}, 0.5f)
//       .SetEase(Ease::OutBack).SetDelay(0.1f).SetId("Lift")
//       .OnComplete([this] { Landed(); });
//
// A handle is a small value (slot, generation, owner). It stays safe to keep and to use after
// its tween has ended: every call on a handle whose tween is gone does nothing (queries answer
// "inactive"), even when the pooled slot now runs another tween.
//
// Settings that shape the timeline (delay, loops, relative, from) count only before the tween
// starts; a tween inside a sequence is driven by its sequence, which owns its timing.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

/// What a loop does at its end.
enum class LoopType : uint8_t {
  Restart = 0,      ///< jump back to the start value and play again
  Yoyo = 1,         ///< play backwards, then forwards again
  Incremental = 2,  ///< each loop goes on from the end of the previous one by the same change
};

/// How Euler rotation tweens reach their end angles.
enum class RotateMode : uint8_t {
  Fast = 0,           ///< the shorter way on each axis, never more than 180 degrees
  FastBeyond360 = 1,  ///< exactly the difference of the angles, full turns included
  LocalAxisAdd = 2,   ///< the given angles are added about the object's own axes
  WorldAxisAdd = 3,   ///< the given angles are added about the world axes
};

class Tween;
class Sequence;

namespace detail {
struct TweenRef {
  uint32_t index = 0xFFFFFFFFu;
  uint32_t generation = 0;
  uint32_t owner = 0;  // serial of the manager that made it; 0 for an empty handle
  bool operator==(const TweenRef&) const = default;
};

// Implemented by the manager; every function ignores a stale or empty reference.
struct TweenOps {
  static void SetEase(const TweenRef& r, Ease e);
  static void SetEaseParams(const TweenRef& r, Ease e, float a, float b, int count);
  static void SetEaseCurve(const TweenRef& r, const AnimationCurve& c);
  static void SetDelay(const TweenRef& r, float seconds);
  static void SetLoops(const TweenRef& r, int loops, LoopType type);
  static void SetRelative(const TweenRef& r, bool relative);
  static void SetIntId(const TweenRef& r, int64_t id);
  static void SetTextId(const TweenRef& r, std::string_view id);
  static void SetTarget(const TweenRef& r, const Object* target);
  static void SetUnscaled(const TweenRef& r, bool unscaled);
  static void SetTimeScale(const TweenRef& r, float scale);
  static void SetSnapping(const TweenRef& r, bool snapping);
  static void SetFrom(const TweenRef& r, const Vec4& from, bool setNow);
  static void SwapFrom(const TweenRef& r);
  enum class Callback : uint8_t { Start, Update, Step, Complete, Kill };
  static void SetCallback(const TweenRef& r, Callback which, std::function<void()> fn);
  static void Pause(const TweenRef& r, bool paused);
  static void Restart(const TweenRef& r);
  static void Kill(const TweenRef& r, bool complete);
  static void Complete(const TweenRef& r, bool withCallbacks);
  static bool IsActive(const TweenRef& r);
  static bool IsPlaying(const TweenRef& r);
  static bool IsComplete(const TweenRef& r);
  static float Elapsed(const TweenRef& r, bool includeLoops);
  static float Duration(const TweenRef& r, bool includeLoops);
  static int CompletedLoops(const TweenRef& r);
  static const Object* Target(const TweenRef& r);
  // Sequences.
  static void Insert(const TweenRef& seq, float at, const TweenRef& child, int how);
  static void AddInterval(const TweenRef& seq, float seconds, bool prepend);
  static void AddCallback(const TweenRef& seq, float at, std::function<void()> fn, int how);
};
}  // namespace detail

/// Settings and queries shared by tweens and sequences; every setter returns the handle.
template <class Self>
class TweenHandle {
 public:
  /// The easing of the tween's progress (Unset: the facility's default).
  Self SetEase(Ease e) { detail::TweenOps::SetEase(ref_, e); return self(); }
  /// Back easings: `overshoot` (default 1.70158); elastic easings: `amplitude` (default 1).
  Self SetEase(Ease e, float overshootOrAmplitude) { detail::TweenOps::SetEaseParams(ref_, e, overshootOrAmplitude, 0, 1); return self(); }
  /// Elastic easings with `amplitude` and `period` (a fraction of the duration; 0: standard).
  Self SetEase(Ease e, float amplitude, float period) { detail::TweenOps::SetEaseParams(ref_, e, amplitude, period, 2); return self(); }
  /// Eases by a curve evaluated over 0..1 (the tween's value follows curve(t)); the curve is copied.
  Self SetEase(const AnimationCurve& curve) { detail::TweenOps::SetEaseCurve(ref_, curve); return self(); }
  /// Waits `seconds` (negative counts as 0) before starting; start values are read after it.
  Self SetDelay(float seconds) { detail::TweenOps::SetDelay(ref_, seconds); return self(); }
  /// Plays `loops` times (−1 or any negative: without end; 0 counts as 1).
  Self SetLoops(int loops, LoopType type = LoopType::Restart) { detail::TweenOps::SetLoops(ref_, loops, type); return self(); }
  /// The end value is an offset from the start value read when the tween starts.
  Self SetRelative(bool relative = true) { detail::TweenOps::SetRelative(ref_, relative); return self(); }
  /// Integer identity for KillById/CompleteById (replaces any earlier id).
  Self SetId(int64_t id) { detail::TweenOps::SetIntId(ref_, id); return self(); }
  /// Text identity (distinct from any integer id, "5" is not 5).
  Self SetId(std::string_view id) { detail::TweenOps::SetTextId(ref_, id); return self(); }
  /// The object this tween belongs to for Kill/Complete/IsTweening (nullptr clears it). Being
  /// destroyed, the target kills the tween.
  Self SetTarget(const Object* target) { detail::TweenOps::SetTarget(ref_, target); return self(); }
  Self SetTarget(const Object& target) { return SetTarget(&target); }
  /// True: advance on unscaled (real) frame time, so the time scale (even 0) does not slow it.
  Self SetUpdate(bool unscaled) { detail::TweenOps::SetUnscaled(ref_, unscaled); return self(); }
  /// The tween's own speed factor (negative counts as 0, NaN as 1).
  Self SetTimeScale(float scale) { detail::TweenOps::SetTimeScale(ref_, scale); return self(); }
  /// Rounds written positions and values to whole numbers (not rotations or colours).
  Self SetSnapping(bool snapping = true) { detail::TweenOps::SetSnapping(ref_, snapping); return self(); }
  /// Starts from `from` instead of the current value; with `setNow` the target takes it at once.
  Self From(float from, bool setNow = true) { detail::TweenOps::SetFrom(ref_, {from, 0, 0, 0}, setNow); return self(); }
  Self From(Vec2 from, bool setNow = true) { detail::TweenOps::SetFrom(ref_, {from.x, from.y, 0, 0}, setNow); return self(); }
  Self From(Vec3 from, bool setNow = true) { detail::TweenOps::SetFrom(ref_, {from.x, from.y, from.z, 0}, setNow); return self(); }
  Self From(Color from, bool setNow = true) { detail::TweenOps::SetFrom(ref_, {from.r, from.g, from.b, from.a}, setNow); return self(); }
  /// Turns the tween around: the target jumps to the given end value now and tweens back to
  /// its current value.
  Self From() { detail::TweenOps::SwapFrom(ref_); return self(); }

  /// Called once when the tween starts (after its delay).
  Self OnStart(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Start, std::move(fn)); }
  /// Called after every update that moved the tween.
  Self OnUpdate(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Update, std::move(fn)); }
  /// Called at the end of every loop (the last included).
  Self OnStepComplete(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Step, std::move(fn)); }
  /// Called once when the tween reaches its end.
  Self OnComplete(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Complete, std::move(fn)); }
  /// Called once when the tween is killed, completed ones included (its target may be dying).
  Self OnKill(std::function<void()> fn) { return Set(detail::TweenOps::Callback::Kill, std::move(fn)); }

  Self Pause() { detail::TweenOps::Pause(ref_, true); return self(); }
  Self Play() { detail::TweenOps::Pause(ref_, false); return self(); }
  /// Back to the start (the delay waits again) and playing.
  Self Restart() { detail::TweenOps::Restart(ref_); return self(); }
  /// Ends the tween now (with `complete`, first jumps to its end running its callbacks).
  void Kill(bool complete = false) const { detail::TweenOps::Kill(ref_, complete); }
  /// Jumps to the end and ends the tween; a tween looping without end is left alone.
  void Complete(bool withCallbacks = true) const { detail::TweenOps::Complete(ref_, withCallbacks); }

  /// True until the tween is killed or has completed.
  bool IsActive() const { return detail::TweenOps::IsActive(ref_); }
  /// Active and not paused.
  bool IsPlaying() const { return detail::TweenOps::IsPlaying(ref_); }
  /// Reached its end (also true for a completed tween inside a running sequence).
  bool IsComplete() const { return detail::TweenOps::IsComplete(ref_); }
  /// Seconds played after the delay (all loops, or the current loop only); 0 when inactive.
  float Elapsed(bool includeLoops = true) const { return detail::TweenOps::Elapsed(ref_, includeLoops); }
  /// Seconds of one loop, or of all loops (infinity when it loops without end); 0 when inactive.
  float Duration(bool includeLoops = true) const { return detail::TweenOps::Duration(ref_, includeLoops); }
  int CompletedLoops() const { return detail::TweenOps::CompletedLoops(ref_); }
  /// The target set or implied at creation; nullptr when none or inactive.
  const Object* Target() const { return detail::TweenOps::Target(ref_); }
  explicit operator bool() const { return IsActive(); }

  const detail::TweenRef& Ref() const { return ref_; }
  template <class O>
  bool operator==(const TweenHandle<O>& o) const { return ref_ == o.Ref(); }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(detail::TweenRef r) : ref_(r) {}
  Self self() const { return Self(ref_); }
  Self Set(detail::TweenOps::Callback which, std::function<void()> fn) {
    detail::TweenOps::SetCallback(ref_, which, std::move(fn));
    return self();
  }
  detail::TweenRef ref_;
};

class TweenAwaiter;

/// A tween (or a sequence seen as one tween). Default-constructed: empty, never active.
class Tween : public TweenHandle<Tween> {
 public:
  /// An empty handle.
  Tween() = default;
  /// A handle to the tween `r` names (internal: made by the facility).
  explicit Tween(detail::TweenRef r) : TweenHandle(r) {}
  /// The same tween seen as a plain tween (a sequence is one).
  template <class S>
  Tween(const TweenHandle<S>& other) : TweenHandle(other.Ref()) {}  // NOLINT: implicit on purpose
  /// `co_await tween` inside a routine waits until it completes or is killed.
  TweenAwaiter operator co_await() const;
};

/// A timeline of nested tweens, intervals and callbacks, itself one tween for ids, kill and
/// complete. Nested tweens are added before the sequence starts; a tween can be nested once,
/// before it starts. Its own easing defaults to Linear, so nested times hold as written.
class Sequence : public TweenHandle<Sequence> {
 public:
  /// An empty handle (make sequences with Tweens::Sequence()).
  Sequence() = default;
  /// A handle to the sequence `r` names (internal: made by the facility).
  explicit Sequence(detail::TweenRef r) : TweenHandle(r) {}
  /// Adds `t` after everything added so far.
  Sequence Append(const Tween& t) { detail::TweenOps::Insert(ref_, 0, t.Ref(), 0); return *this; }
  /// Adds `t` at the start, moving everything else later by its length.
  Sequence Prepend(const Tween& t) { detail::TweenOps::Insert(ref_, 0, t.Ref(), 1); return *this; }
  /// Adds `t` at the start time of the tween added last (appended, prepended, inserted or joined).
  Sequence Join(const Tween& t) { detail::TweenOps::Insert(ref_, 0, t.Ref(), 2); return *this; }
  /// Adds `t` at `seconds` from the sequence start (negative counts as 0).
  Sequence Insert(float seconds, const Tween& t) { detail::TweenOps::Insert(ref_, seconds, t.Ref(), 3); return *this; }
  /// An empty stretch at the end.
  Sequence AppendInterval(float seconds) { detail::TweenOps::AddInterval(ref_, seconds, false); return *this; }
  /// An empty stretch at the start, moving everything else later.
  Sequence PrependInterval(float seconds) { detail::TweenOps::AddInterval(ref_, seconds, true); return *this; }
  /// Calls `fn` when the sequence reaches its current end.
  Sequence AppendCallback(std::function<void()> fn) { detail::TweenOps::AddCallback(ref_, 0, std::move(fn), 0); return *this; }
  /// Calls `fn` at the start of the sequence.
  Sequence PrependCallback(std::function<void()> fn) { detail::TweenOps::AddCallback(ref_, 0, std::move(fn), 1); return *this; }
  /// Calls `fn` when the sequence passes `seconds` (in either direction while playing back).
  Sequence InsertCallback(float seconds, std::function<void()> fn) { detail::TweenOps::AddCallback(ref_, seconds, std::move(fn), 3); return *this; }
  /// `co_await sequence` inside a routine waits until it completes or is killed.
  TweenAwaiter operator co_await() const;
};

/// Waits until a tween completes or is killed: a wait object for WaitFor(...), asked once per
/// frame. A routine sees the end from the frame after it happened.
class TweenWait : public WaitObject {
 public:
  /// Waits on `tween` (the handle is copied; the tween need not outlive the wait).
  explicit TweenWait(Tween tween) : tween_(tween) {}
  /// True while the tween is active and has not reached its end.
  bool KeepWaiting() override { return tween_.IsActive() && !tween_.IsComplete(); }

 private:
  Tween tween_;
};

/// What `co_await` on a tween uses: it holds its wait object in the routine's frame. Done at
/// once for an empty or ended handle.
class TweenAwaiter {
 public:
  explicit TweenAwaiter(Tween tween) : wait_(tween) {}
  bool await_ready() { return !wait_.KeepWaiting(); }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, detail::WaitKind::Object, 0, {}, &wait_); }
  void await_resume() const noexcept {}

 private:
  TweenWait wait_;
};

/// `co_await WaitForCompletion(tween)` inside a routine: see TweenWait.
inline TweenAwaiter WaitForCompletion(const Tween& tween) { return TweenAwaiter(tween); }

inline TweenAwaiter Tween::operator co_await() const { return TweenAwaiter(*this); }
inline TweenAwaiter Sequence::operator co_await() const { return TweenAwaiter(Tween(*this)); }

}  // namespace engine
