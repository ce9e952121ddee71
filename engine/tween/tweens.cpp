// The static facade (making tweens) and the handle operations (settings, control, queries).
//
// [SECTION] Facade: manager and defaults
// [SECTION] Facade: tween makers
// [SECTION] Facade: finding and ending
// [SECTION] Handle operations
// [SECTION] Sequence building

#include "engine/tween/tweens.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/tween/detail/accessors.h"

namespace engine {

using detail::Shape;
using detail::SlotState;
using detail::TweenExtra;
using detail::TweenRef;
using detail::TweenSlot;

// =============================================================================================
// [SECTION] Facade: manager and defaults
// =============================================================================================

TweenManager* Tweens::Manager() {
  // The lookup goes from cheap to costly: the current manager, then one already on the running
  // engine, and last a newly added one. A manager that is found while shutting down gives nullptr,
  // so no second one is added to an engine that is being torn down.
  if (TweenManager* m = TweenManager::Current()) return m;
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  if (TweenManager* m = e->GetSubsystem<TweenManager>()) return m->ShuttingDown() ? nullptr : m;
  return &e->AddSubsystem<TweenManager>();
}

// Installing twice is harmless: an engine that already has a manager gives that one back, with its
// tweens and defaults untouched.
TweenManager& Tweens::Install(Engine& engine) {
  if (TweenManager* m = engine.GetSubsystem<TweenManager>()) return *m;
  return engine.AddSubsystem<TweenManager>();
}

// Unset means "use the default", so it cannot be the default itself; passing it restores the
// built-in ease. Like DefaultEase, this goes through Manager() and so may add a manager to the
// running engine.
void Tweens::SetDefaultEase(Ease ease) {
  if (TweenManager* m = Manager()) m->Defaults().ease = ease == Ease::Unset ? TweenDefaults{}.ease : ease;
}

Ease Tweens::DefaultEase() {
  TweenManager* m = Manager();
  return m ? m->Defaults().ease : TweenDefaults{}.ease;
}

// With no usable manager the result has null slot pointers and an empty handle. Makers that write
// to the slot afterwards must test `slot` first, while handle operations on an empty handle simply
// do nothing.
detail::NewTween Tweens::New(const detail::TweenDesc& desc) {
  TweenManager* m = Manager();
  if (!m) {
    Log::Error("Tweens: no engine is running; the tween was not made");
    return {};
  }
  return m->Create(desc);
}

// =============================================================================================
// [SECTION] Facade: tween makers
// =============================================================================================

namespace {
// The one transform serves as the object passed to the accessor, the written object and the kill
// target, so Kill(t) finds the tween without a SetTarget call. A RectTransform arrives here as its
// Transform base, and `object` holds that base address as void*.
detail::TweenDesc On(Transform& t, const detail::Accessor& access, Vec4 end, float duration, Shape shape = Shape::Lerp) {
  detail::TweenDesc desc;
  desc.shape = shape;
  desc.access = &access;
  desc.object = &t;
  desc.writes = &t;
  desc.target = &t;
  desc.end = end;
  desc.duration = duration;
  return desc;
}

// The two axis modes use the quaternion accessors with shapes of their own; the other two use
// Euler angles with a plain Lerp. Fast and FastBeyond360 build the same description and differ
// only in kRotFast.
detail::TweenDesc Rotation(Transform& t, Vec3 to, float duration, RotateMode mode, bool local) {
  switch (mode) {
    case RotateMode::LocalAxisAdd:
      return On(t, local ? detail::kLocalRotationAccess : detail::kRotationAccess, detail::ToVec4(to), duration, Shape::AxisAddLocal);
    case RotateMode::WorldAxisAdd:
      return On(t, local ? detail::kLocalRotationAccess : detail::kRotationAccess, detail::ToVec4(to), duration, Shape::AxisAddWorld);
    case RotateMode::FastBeyond360:
      return On(t, local ? detail::kLocalEulerAccess : detail::kEulerAccess, detail::ToVec4(to), duration);
    case RotateMode::Fast:
      break;
  }
  auto desc = On(t, local ? detail::kLocalEulerAccess : detail::kEulerAccess, detail::ToVec4(to), duration);
  desc.flags |= detail::kRotFast;
  return desc;
}

// Finishes a punch or shake after New, since the slot exists only then. `param` shares one field
// between two uses: punches pass an elasticity from 0 to 1, shakes pass a randomness from 0 to 180
// degrees. A vibrato of 0 or less becomes 1.
Tween Effect(detail::NewTween n, int vibrato, float param) {
  if (n.slot) {
    n.slot->p.fx.vibrato = vibrato < 1 ? 1 : vibrato;
    n.slot->p.fx.elasticity = param;
    n.slot->p.fx.seed = 0;
  }
  return n.handle;
}

// NaN is tested first because std::clamp compares with < and would hand NaN straight back. With
// the fallback of 1 that punches use, 1.4 gives 1, -0.2 gives 0 and NaN gives 1.
float Clamp01Or(float v, float fallback) { return std::isnan(v) ? fallback : std::clamp(v, 0.0f, 1.0f); }
// The same guard for shakes: 200 degrees becomes 180, and NaN becomes 0.
float Randomness(float degrees) { return std::isnan(degrees) ? 0.0f : std::clamp(degrees, 0.0f, 180.0f); }
}  // namespace

Tween Tweens::Move(Transform& t, Vec3 to, float duration) {
  return New(On(t, detail::kPositionAccess, detail::ToVec4(to), duration)).handle;
}
Tween Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
  return New(On(t, detail::kLocalPositionAccess, detail::ToVec4(to), duration)).handle;
}
Tween Tweens::Rotate(Transform& t, Vec3 to, float duration, RotateMode mode) {
  return New(Rotation(t, to, duration, mode, false)).handle;
}
Tween Tweens::LocalRotate(Transform& t, Vec3 to, float duration, RotateMode mode) {
  return New(Rotation(t, to, duration, mode, true)).handle;
}
// The end is normalized before it is stored, so a caller may pass a quaternion whose length has
// drifted away from 1.
Tween Tweens::RotateQuaternion(Transform& t, Quat to, float duration) {
  return New(On(t, detail::kRotationAccess, detail::ToVec4(to.Normalized()), duration, Shape::Slerp)).handle;
}
Tween Tweens::LocalRotateQuaternion(Transform& t, Quat to, float duration) {
  return New(On(t, detail::kLocalRotationAccess, detail::ToVec4(to.Normalized()), duration, Shape::Slerp)).handle;
}
Tween Tweens::Scale(Transform& t, Vec3 to, float duration) {
  return New(On(t, detail::kLocalScaleAccess, detail::ToVec4(to), duration)).handle;
}

Tween Tweens::PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  auto desc = On(t, detail::kLocalPositionAccess, detail::ToVec4(punch), duration, Shape::Punch);
  // Linear has to be set explicitly: left Unset, the tween would take the manager's default ease,
  // which would bend the timing of the effect. The same holds for every punch and shake below.
  desc.ease = Ease::Linear;
  return Effect(New(desc), vibrato, Clamp01Or(elasticity, 1.0f));
}
Tween Tweens::PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  auto desc = On(t, detail::kLocalRotationAccess, detail::ToVec4(punch), duration, Shape::Punch);
  desc.ease = Ease::Linear;
  // This effect works on a quaternion accessor while the punch itself is given as a Vec3;
  // kQuatBase marks that difference, which the position and scale effects do not have.
  desc.flags |= detail::kQuatBase;
  return Effect(New(desc), vibrato, Clamp01Or(elasticity, 1.0f));
}
Tween Tweens::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  auto desc = On(t, detail::kLocalScaleAccess, detail::ToVec4(punch), duration, Shape::Punch);
  desc.ease = Ease::Linear;
  return Effect(New(desc), vibrato, Clamp01Or(elasticity, 1.0f));
}

Tween Tweens::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  // The strength per axis travels in the `end` field of the description, as the punch vector does
  // above.
  auto desc = On(t, detail::kLocalPositionAccess, detail::ToVec4(strength), duration, Shape::Shake);
  desc.ease = Ease::Linear;
  if (fadeOut) desc.flags |= detail::kFadeOut;
  return Effect(New(desc), vibrato, Randomness(randomness));
}
Tween Tweens::ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  auto desc = On(t, detail::kLocalRotationAccess, detail::ToVec4(strength), duration, Shape::Shake);
  desc.ease = Ease::Linear;
  desc.flags |= detail::kQuatBase | (fadeOut ? detail::kFadeOut : 0u);
  return Effect(New(desc), vibrato, Randomness(randomness));
}
Tween Tweens::ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  auto desc = On(t, detail::kLocalScaleAccess, detail::ToVec4(strength), duration, Shape::Shake);
  desc.ease = Ease::Linear;
  if (fadeOut) desc.flags |= detail::kFadeOut;
  return Effect(New(desc), vibrato, Randomness(randomness));
}

namespace {
// Completes a jump once its slot exists. Fewer than one jump becomes one, and an infinite or NaN
// power becomes 0, so a bad number never reaches the stored height. The ease was left Unset, so
// jumps follow the manager's default, unlike punches and shakes.
Tween JumpOn(detail::NewTween n, float power, int jumps) {
  if (n.slot) {
    n.slot->p.jump.jumps = jumps < 1 ? 1 : jumps;
    n.slot->p.jump.power = std::isfinite(power) ? power : 0.0f;
    n.slot->p.jump.upAxis = 1;
  }
  return n.handle;
}
}  // namespace

Tween Tweens::Jump(Transform& t, Vec3 to, float power, int jumps, float duration) {
  return JumpOn(New(On(t, detail::kPositionAccess, detail::ToVec4(to), duration, Shape::Jump)), power, jumps);
}
Tween Tweens::LocalJump(Transform& t, Vec3 to, float power, int jumps, float duration) {
  return JumpOn(New(On(t, detail::kLocalPositionAccess, detail::ToVec4(to), duration, Shape::Jump)), power, jumps);
}
Tween Tweens::AnchorPos(RectTransform& t, Vec2 to, float duration) {
  return New(On(t, detail::kAnchorPosAccess, detail::ToVec4(to), duration)).handle;
}
Tween Tweens::AnchorJump(RectTransform& t, Vec2 to, float power, int jumps, float duration) {
  return JumpOn(New(On(t, detail::kAnchorPosAccess, detail::ToVec4(to), duration, Shape::Jump)), power, jumps);
}
Tween Tweens::SizeDelta(RectTransform& t, Vec2 to, float duration) {
  return New(On(t, detail::kSizeDeltaAccess, detail::ToVec4(to), duration)).handle;
}

// A sequence starts with no accessor, object or target and a duration of 0; Insert, AddInterval
// and AddCallback lengthen it later. Having no target, it is not found by Kill(target) until
// SetTarget gives it one. The return type is qualified because inside Tweens the name Sequence
// means this function.
engine::Sequence Tweens::Sequence() {
  detail::TweenDesc desc;
  desc.shape = Shape::Sequence;
  desc.ease = Ease::Linear;
  return engine::Sequence(New(desc).handle.Ref());
}

// =============================================================================================
// [SECTION] Facade: finding and ending
// =============================================================================================

namespace {
// Queries never make a manager: with none there is nothing to find.
TweenManager* Existing() { return TweenManager::Current(); }
}  // namespace

// Throughout this group a missing manager is an ordinary case, not an error: counts come back as
// 0, tests as false, and nothing is logged.
int Tweens::Kill(const Object& target, bool complete) { auto* m = Existing(); return m ? m->Kill(target, complete) : 0; }
int Tweens::KillById(int64_t id, bool complete) { auto* m = Existing(); return m ? m->KillById(id, complete) : 0; }
int Tweens::KillById(std::string_view id, bool complete) { auto* m = Existing(); return m ? m->KillById(id, complete) : 0; }
int Tweens::KillAll(bool complete) { auto* m = Existing(); return m ? m->KillAll(complete) : 0; }
void Tweens::Clear() { if (auto* m = Existing()) m->Clear(); }
int Tweens::Complete(const Object& target, bool withCallbacks) { auto* m = Existing(); return m ? m->Complete(target, withCallbacks) : 0; }
int Tweens::CompleteById(int64_t id, bool withCallbacks) { auto* m = Existing(); return m ? m->CompleteById(id, withCallbacks) : 0; }
int Tweens::CompleteById(std::string_view id, bool withCallbacks) { auto* m = Existing(); return m ? m->CompleteById(id, withCallbacks) : 0; }
int Tweens::CompleteAll(bool withCallbacks) { auto* m = Existing(); return m ? m->CompleteAll(withCallbacks) : 0; }
int Tweens::Pause(const Object& target) { auto* m = Existing(); return m ? m->Pause(target) : 0; }
int Tweens::Play(const Object& target) { auto* m = Existing(); return m ? m->Play(target) : 0; }
int Tweens::PauseAll() { auto* m = Existing(); return m ? m->PauseAll() : 0; }
int Tweens::PlayAll() { auto* m = Existing(); return m ? m->PlayAll() : 0; }
bool Tweens::IsTweening(const Object& target) { auto* m = Existing(); return m && m->IsTweening(target); }
bool Tweens::IsTweeningId(int64_t id) { auto* m = Existing(); return m && m->IsTweeningId(id); }
bool Tweens::IsTweeningId(std::string_view id) { auto* m = Existing(); return m && m->IsTweeningId(id); }
int Tweens::ActiveCount() { auto* m = Existing(); return m ? static_cast<int>(m->ActiveCount()) : 0; }

// =============================================================================================
// [SECTION] Handle operations
// =============================================================================================

namespace detail {
namespace {

// The boolean test looks at `s` alone, and x() dereferences `m`, so test a Found before calling
// x(). The index is kept beside the pointer because the manager's own operations take indices.
struct Found {
  TweenManager* m = nullptr;
  TweenSlot* s = nullptr;
  uint32_t index = 0;
  TweenExtra& x() const { return m->ExtraOf(index); }
  explicit operator bool() const { return s != nullptr; }
};

// The live tween a handle names, or nothing (stale, empty, other engine, already ended).
Found Live(const TweenRef& r) {
  // Current() is used rather than Tweens::Manager(), so that touching an old handle cannot create
  // a manager.
  TweenManager* m = TweenManager::Current();
  if (!m) return {};
  TweenSlot* s = m->Resolve(r);
  // Resolve still returns a dead slot until it is recycled, so the state has to be checked as well
  // as the generation.
  if (!s || s->state != SlotState::Alive) return {};
  return {m, s, r.index};
}

// The same, for settings that shape the timeline: refused once started or nested.
Found Unstarted(const TweenRef& r, const char* what) {
  Found f = Live(r);
  if (!f) return {};
  // Nested tweens are refused too, because Insert has already measured the child and added its
  // length to the sequence. A delay or loop count changed afterwards would no longer agree with
  // that stored duration. A dead handle returns silently above; only this case is logged.
  if (f.s->flags & (kStarted | kNested)) {
    Log::Warning(std::string("Tweens: ") + what + " is ignored on a tween that has started or is inside a sequence");
    return {};
  }
  return f;
}

bool IsBack(Ease e) { return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack; }
bool IsElastic(Ease e) { return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic; }

// Inside a sequence a tween is driven by it: control calls go to the top-level tween only.
bool TopLevel(const Found& f) { return f && !(f.s->flags & kNested) && f.s->shape != Shape::Callback; }

}  // namespace

void TweenOps::SetEase(const TweenRef& r, Ease e) {
  Found f = Live(r);
  if (!f) return;
  // Unset resolves to the manager's default at the time of the call. Defaults() hands out a
  // mutable reference, so that default may itself be Unset; OutQuad then stops the chain.
  if (e == Ease::Unset) e = f.m->Defaults().ease == Ease::Unset ? Ease::OutQuad : f.m->Defaults().ease;
  f.s->ease = e;
  // An earlier curve or set of parameters is switched off here, otherwise it would still apply to
  // the newly chosen ease.
  f.s->flags &= ~(kCurveEase | kEaseParams);
}

void TweenOps::SetEaseParams(const TweenRef& r, Ease e, float a, float b, int count) {
  // SetEase must run first: it clears kEaseParams, which is set again at the end once the
  // parameters are filled in.
  SetEase(r, e);
  Found f = Live(r);
  if (!f) return;
  EaseParams& p = f.x().easeParams;
  // Values left from an earlier call are reset, and then only what fits the ease is set. OutBack
  // takes `a` as overshoot; OutElastic with a count of 1 takes `a` as amplitude and keeps the
  // default period.
  p = {};
  if (IsBack(e)) {
    p.overshoot = a;
  } else if (IsElastic(e)) {
    p.amplitude = a;
    if (count >= 2) p.period = b;
  }
  f.s->flags |= kEaseParams;
}

void TweenOps::SetEaseCurve(const TweenRef& r, const AnimationCurve& c) {
  Found f = Live(r);
  if (!f) return;
  f.x().curve = c;
  // The curve takes over through its flag while the `ease` field keeps its old value. Parameters
  // are dropped since they belong to a named ease.
  f.s->flags = (f.s->flags & ~kEaseParams) | kCurveEase;
}

void TweenOps::SetDelay(const TweenRef& r, float seconds) {
  Found f = Unstarted(r, "SetDelay");
  if (!f) return;
  // The comparison is false for NaN as well as for negative numbers, so both give no delay.
  float d = seconds > 0 ? seconds : 0.0f;
  // The delay is stored twice: delayLeft is the working value and the copy in the extras is what
  // Restart refills it from.
  f.s->delayLeft = d;
  f.x().delay = d;
}

void TweenOps::SetLoops(const TweenRef& r, int loops, LoopType type) {
  Found f = Unstarted(r, "SetLoops");
  if (!f) return;
  // Any negative count is stored as -1, the endless marker that other code tests with `loops < 0`;
  // 0 becomes 1, so a tween plays at least once; 3 stays 3.
  f.s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  f.s->loopType = static_cast<uint8_t>(type);
}

void TweenOps::SetRelative(const TweenRef& r, bool relative) {
  Found f = Unstarted(r, "SetRelative");
  if (!f) return;
  if (relative) f.s->flags |= kRelative;
  else f.s->flags &= ~kRelative;
}

void TweenOps::SetIntId(const TweenRef& r, int64_t id) {
  Found f = Live(r);
  if (!f) return;
  // A tween has one id at a time. Setting one kind erases the other, and idKind tells them apart,
  // since 0 is also a usable integer id.
  f.x().idKind = IdKind::Int;
  f.x().intId = id;
  f.x().textId.clear();
}

void TweenOps::SetTextId(const TweenRef& r, std::string_view id) {
  Found f = Live(r);
  if (!f) return;
  f.x().idKind = IdKind::Text;
  f.x().intId = 0;
  // The characters are copied, so the caller's string may go away after this call.
  f.x().textId.assign(id.data(), id.size());
}

void TweenOps::SetTarget(const TweenRef& r, const Object* target) {
  Found f = Live(r);
  if (!f) return;
  TweenExtra& x = f.x();
  TweenSlot& s = *f.s;
  // A value tween writes through caller code; its target's liveness guards those writes.
  const bool valueTween = (s.flags & kGuardWrite) != 0;
  // A liveness block is counted once per tween even when it is both the target and the written
  // object. Moving a Move tween from its own transform A to B leaves A counted, as it is still
  // written, and adds B; going on to C drops B and adds C. This test needs the old s.live, so it
  // must come before the changes below.
  if (x.targetHold && x.targetHold.get() != s.live) f.m->TrackBlock(x.targetHold.get(), -1);
  if (valueTween && s.live) {
    // The count is dropped before liveHold is reset, because s.live is a raw pointer into what
    // liveHold keeps.
    f.m->TrackBlock(s.live, -1);
    s.live = nullptr;
    x.liveHold.reset();
  }
  x.target = target;
  x.targetHold = target ? detail::LivenessOf(*target) : nullptr;
  // For a value tween the target and the guard are the same block, so it is counted once. With a
  // null target s.live stays null, and no object's lifetime guards the writes.
  if (valueTween && x.targetHold) {
    x.liveHold = x.targetHold;
    s.live = x.liveHold.get();
    f.m->TrackBlock(s.live, +1);
  } else if (x.targetHold && x.targetHold.get() != s.live) {
    f.m->TrackBlock(x.targetHold.get(), +1);
  }
}

void TweenOps::SetUnscaled(const TweenRef& r, bool unscaled) {
  Found f = Live(r);
  if (!f) return;
  if (unscaled) f.s->flags |= kUnscaled;
  else f.s->flags &= ~kUnscaled;
}

void TweenOps::SetTimeScale(const TweenRef& r, float scale) {
  Found f = Live(r);
  if (!f) return;
  // NaN falls back to normal speed and negatives to 0, so a time scale can hold a tween still but
  // not run it backwards.
  f.s->timeScale = std::isnan(scale) ? 1.0f : (scale < 0 ? 0.0f : scale);
}

void TweenOps::SetSnapping(const TweenRef& r, bool snapping) {
  Found f = Live(r);
  if (!f) return;
  if (snapping) f.s->flags |= kSnapping;
  else f.s->flags &= ~kSnapping;
}

void TweenOps::SetFrom(const TweenRef& r, const Vec4& from, bool setNow) {
  Found f = Unstarted(r, "From");
  if (!f) return;
  // Only these shapes take a plain start value in `a`; the refusal leaves the tween as it was, so
  // it still plays as if From had not been called.
  if (f.s->shape != Shape::Lerp && f.s->shape != Shape::Jump) {
    Log::Warning("Tweens: From(value) applies to move, scale, Euler rotation, colour and value tweens only");
    return;
  }
  f.s->a = from;
  // kHasFrom records that the start is given; SwapFrom reads `a` instead of the object when it is
  // set.
  f.s->flags |= kHasFrom;
  if (f.s->flags & kRelative) {
    // A relative end counts from the given start.
    f.s->b = {from.x + f.s->b.x, from.y + f.s->b.y, from.z + f.s->b.z, from.w + f.s->b.w};
    // The offset is now part of the end: a start of 2 with a relative end of 3 gives 5. Leaving
    // the flag set would add the start a second time.
    f.s->flags &= ~kRelative;
  }
  // Writing at once makes the object show the start value during a delay too, instead of waiting
  // for the first update.
  if (setNow) f.m->WriteValue(f.index, from);
}

void TweenOps::SwapFrom(const TweenRef& r) {
  Found f = Unstarted(r, "From");
  if (!f) return;
  if (f.s->shape != Shape::Lerp && f.s->shape != Shape::Jump) {
    Log::Warning("Tweens: From() applies to move, scale, Euler rotation, colour and value tweens only");
    return;
  }
  // The read below goes through a pointer to the object, so the object must be known to be alive
  // first.
  if (!f.m->CheckLive(f.index)) return;
  Vec4 current{};
  TweenSlot& s = *f.s;
  TweenExtra& x = f.x();
  // A start given earlier by SetFrom counts as the current value. Otherwise it is read from the
  // object; tweens with kGuardWrite read through caller code, which is why that read is wrapped in
  // Guarded.
  if (s.flags & kHasFrom) current = s.a;
  else if (s.flags & kGuardWrite) Guarded("tween getter", [&] { current = s.access->read(s, x); });
  else current = s.access->read(s, x);
  Vec4 end = s.b;
  if (s.flags & kRelative) end = {current.x + end.x, current.y + end.y, current.z + end.z, current.w + end.w};
  // The two ends trade places. With x at 1 and a move to 5, the tween runs from 5 back to 1; with
  // a relative end of 3 it runs from 4 back to 1.
  s.a = end;
  s.b = current;
  s.flags = (s.flags & ~kRelative) | kHasFrom;
  // The start is written without a choice here, unlike in SetFrom: the object jumps to the far end
  // now and then plays back to where it was.
  f.m->WriteValue(f.index, end);
}

// SetCallback casts one enum straight into the other, so with shifted numbers a handler would be
// stored under the wrong event.
static_assert(static_cast<int>(TweenOps::Callback::Kill) == kOnKill && static_cast<int>(TweenOps::Callback::Start) == kOnStart,
              "handle callbacks and slot callbacks are numbered alike");

void TweenOps::SetCallback(const TweenRef& r, Callback which, std::function<void()> fn) {
  Found f = Live(r);
  if (!f) return;
  TweenExtra& x = f.x();
  const CallbackSlot slot = static_cast<CallbackSlot>(static_cast<uint8_t>(which));
  // The slot's flag mirrors whether an update callback is present, so passing an empty function
  // also clears it. It must be worked out before the move below, after which `fn` no longer has a
  // known content.
  if (slot == kOnUpdate) {
    if (fn) f.s->flags |= kHasOnUpdate;
    else f.s->flags &= ~kHasOnUpdate;
  }
  x.on[slot] = std::move(fn);
  // One bit per callback records that it was set through a handle, even when it was set to empty.
  x.edited = static_cast<uint8_t>(x.edited | (1u << slot));
}

void TweenOps::Pause(const TweenRef& r, bool paused) {
  Found f = Live(r);
  if (!TopLevel(f)) return;
  if (paused) f.s->flags |= kPaused;
  else f.s->flags &= ~kPaused;
}

void TweenOps::Restart(const TweenRef& r) {
  Found f = Live(r);
  if (!TopLevel(f)) return;
  TweenSlot& s = *f.s;
  // Both flags go, so a paused or completed tween that is still alive plays again.
  s.flags &= ~(kPaused | kCompleted);
  s.delayLeft = f.x().delay;
  // A tween that has not started has no position to rewind; refilling its delay is enough.
  if (!(s.flags & kStarted)) return;
  s.loopIndex = 0;
  s.loopPos = 0;
  // kStarted stays set, so the tween is drawn at position 0 with the start it already has. `false`
  // keeps this jump from firing callbacks.
  if (s.shape == Shape::Sequence) f.m->SeqRewind(f.index);
  else f.m->Render(f.index, false);
}

void TweenOps::Kill(const TweenRef& r, bool complete) {
  Found f = Live(r);
  if (!TopLevel(f)) return;
  // Completing runs user callbacks, which may kill this very tween or let its slot be reused. The
  // generation taken beforehand lets Alive tell, so OnKill is not run twice and a newer tween in
  // the slot is left alone.
  const uint32_t gen = f.s->generation;
  if (complete) f.m->CompleteSlot(f.index, true);
  if (f.m->Alive(f.index, gen)) f.m->KillSlot(f.index, true);
}

void TweenOps::Complete(const TweenRef& r, bool withCallbacks) {
  Found f = Live(r);
  if (!TopLevel(f)) return;
  f.m->CompleteSlot(f.index, withCallbacks);
}

bool TweenOps::IsActive(const TweenRef& r) { return static_cast<bool>(Live(r)); }

bool TweenOps::IsPlaying(const TweenRef& r) {
  Found f = Live(r);
  if (!f) return false;
  // A nested tween plays while its outermost sequence does.
  const TweenSlot* s = f.s;
  while (s->flags & kNested) s = &f.m->SlotOf(s->parent);
  // Only the outermost flag counts, so a tween paused before it was nested still reports as
  // playing. A tween waiting out its delay does too.
  return !(s->flags & kPaused);
}

bool TweenOps::IsComplete(const TweenRef& r) {
  TweenManager* m = TweenManager::Current();
  // Resolve is used instead of Live so that a tween that completed and then ended can still answer
  // true, until its slot is recycled.
  const TweenSlot* s = m ? m->Resolve(r) : nullptr;
  return s && (s->flags & kCompleted);
}

float TweenOps::Elapsed(const TweenRef& r, bool includeLoops) {
  Found f = Live(r);
  if (!f || !(f.s->flags & kStarted)) return 0.0f;
  // With a duration of 1.5, two loops done and 0.5 into the third, this gives 3.5 with loops and
  // 0.5 without.
  return includeLoops ? static_cast<float>(f.s->loopIndex) * f.s->duration + f.s->loopPos : f.s->loopPos;
}

float TweenOps::Duration(const TweenRef& r, bool includeLoops) {
  Found f = Live(r);
  if (!f) return 0.0f;
  if (!includeLoops) return f.s->duration;
  // Endless tweens are stored with -1 loops, and multiplying by that would give a negative length.
  if (f.s->loops < 0) return std::numeric_limits<float>::infinity();
  return f.s->duration * static_cast<float>(f.s->loops);
}

int TweenOps::CompletedLoops(const TweenRef& r) {
  Found f = Live(r);
  if (!f) return 0;
  // loopIndex counts the loops before the present one, so completion adds the last: index 2 on a
  // completed tween gives 3.
  return f.s->loopIndex + ((f.s->flags & kCompleted) ? 1 : 0);
}

const Object* TweenOps::Target(const TweenRef& r) {
  Found f = Live(r);
  // nullptr means either an ended tween or one without a target; use IsActive to tell them apart.
  return f ? f.x().target : nullptr;
}

// =============================================================================================
// [SECTION] Sequence building
// =============================================================================================

namespace {
// The sequence a handle names, if it can still take nested items.
Found OpenSequence(const TweenRef& r) {
  Found f = Live(r);
  if (!f) return {};
  if (f.s->shape != Shape::Sequence) {
    Log::Warning("Tweens: only a sequence takes nested tweens");
    return {};
  }
  if (f.s->flags & kStarted) {
    Log::Warning("Tweens: a sequence that has started takes no more tweens");
    return {};
  }
  return f;
}

// Links `child` into the sequence's list in time order (after the items of the same time;
// at the front when `front`).
void Link(TweenManager& m, uint32_t seq, uint32_t child, float at, bool front) {
  TweenSlot& s = m.SlotOf(seq);
  TweenSlot& c = m.SlotOf(child);
  m.ExtraOf(child).seqStart = at;
  c.parent = seq;
  c.flags |= kNested;
  uint32_t after = kNoSlot;  // insert after this one
  if (!front) {
    // The search runs from the back, so appending normally stops at the first item looked at. With
    // items at 0, 1, 1 and 2, a new one at 1 goes behind the second 1, which keeps items of equal
    // time in the order they were added.
    for (uint32_t i = s.p.seq.lastChild; i != kNoSlot; i = m.SlotOf(i).prev) {
      if (m.ExtraOf(i).seqStart <= at) {
        after = i;
        break;
      }
    }
  }
  // Both neighbours are settled before any link changes. kNoSlot on a side means the child becomes
  // that end of the list; in an empty list it becomes both first and last.
  uint32_t before = after == kNoSlot ? s.p.seq.firstChild : m.SlotOf(after).next;
  c.prev = after;
  c.next = before;
  if (after == kNoSlot) s.p.seq.firstChild = child;
  else m.SlotOf(after).next = child;
  if (before == kNoSlot) s.p.seq.lastChild = child;
  else m.SlotOf(before).prev = child;
}

// Moves every item later by the same amount, which keeps their order. The duration is left to the
// caller.
void Shift(TweenManager& m, uint32_t seq, float by) {
  for (uint32_t i = m.SlotOf(seq).p.seq.firstChild; i != kNoSlot; i = m.SlotOf(i).next) m.ExtraOf(i).seqStart += by;
}
}  // namespace

void TweenOps::Insert(const TweenRef& seqRef, float at, const TweenRef& childRef, int how) {
  Found seq = OpenSequence(seqRef);
  if (!seq) return;
  Found child = Live(childRef);
  if (!child || child.m != seq.m) {
    Log::Warning("Tweens: a sequence cannot take a tween that has ended");
    return;
  }
  if (child.s->flags & (kStarted | kNested)) {
    Log::Warning("Tweens: a tween that has started or is already inside a sequence cannot be nested");
    return;
  }
  // A sequence cannot hold itself or one of its own containers.
  for (uint32_t i = seq.index;; i = seq.m->SlotOf(i).parent) {
    // Walks from the sequence up through its containers. If B sits inside A, inserting A into B
    // meets A on the second step and is refused; otherwise the parent links would form a ring and
    // walks such as the one in IsPlaying would not end.
    if (i == child.index) {
      Log::Warning("Tweens: a sequence cannot contain itself");
      return;
    }
    if (!(seq.m->SlotOf(i).flags & kNested)) break;
  }
  if (child.s->loops < 0) {
    Log::Warning("Tweens: a tween looping without end plays once inside a sequence");
    // This has to happen before the span is measured, since an endless child has no finite length
    // to add to the sequence.
    child.s->loops = 1;
  }
  TweenManager& m = *seq.m;
  TweenSlot& s = *seq.s;
  const float span = m.ChildSpan(child.index);
  float start = 0;
  bool front = false;
  switch (how) {
    case 0: start = s.duration; break;                      // append
    // Room is made at the front first: items at 0 and 2 in a sequence of 3 seconds, with a new
    // span of 1, move to 1 and 3, and the duration becomes 4.
    case 1: Shift(m, seq.index, span); s.duration += span; front = true; break;  // prepend
    case 2: start = s.p.seq.lastInsert; break;              // join
    default: start = at > 0 ? at : 0.0f; break;             // insert
  }
  // Join reads this, so several joined tweens all start with the one before them. AddCallback does
  // not change it, so a join after a callback still lines up with the last tween.
  s.p.seq.lastInsert = start;
  // The child leaves the manager's active list; otherwise it would be advanced by Update as well
  // as by its sequence.
  m.MarkLeaving(child.index, TweenManager::kLeavesNested);
  Link(m, seq.index, child.index, start, front);
  // An insert may lie inside the present length: at 1 with span 2, a sequence of 4 stays 4, while
  // at 3 it grows to 5.
  s.duration = std::max(s.duration, start + span);
}

void TweenOps::AddInterval(const TweenRef& seqRef, float seconds, bool prepend) {
  Found seq = OpenSequence(seqRef);
  if (!seq) return;
  float d = seconds > 0 ? seconds : 0.0f;
  if (prepend) Shift(*seq.m, seq.index, d);
  // An interval is not an item in the list, just extra length: the next append starts at the new
  // duration, which leaves the gap.
  seq.s->duration += d;
}

void TweenOps::AddCallback(const TweenRef& seqRef, float at, std::function<void()> fn, int how) {
  Found seq = OpenSequence(seqRef);
  if (!seq) return;
  TweenManager& m = *seq.m;
  uint32_t c = m.Allocate();
  TweenSlot& cs = m.SlotOf(c);
  // A callback is a slot with no length whose function sits in the completion callback. Its shape
  // makes TopLevel refuse handle control such as Pause and Kill.
  cs.shape = Shape::Callback;
  cs.flags = kStarted;
  m.ExtraOf(c).on[kOnComplete] = std::move(fn);
  TweenSlot& s = m.SlotOf(seq.index);
  // 0 places it at the present end, 1 at the very front, anything else at `at`, with negatives and
  // NaN taken as 0. A prepended callback shifts nothing because it takes no time.
  float start = how == 0 ? s.duration : how == 1 ? 0.0f : (at > 0 ? at : 0.0f);
  Link(m, seq.index, c, start, how == 1);
  // Only a callback placed past the end lengthens the sequence, so that the playhead can reach it.
  s.duration = std::max(s.duration, start);
}

}  // namespace detail
}  // namespace engine
