// The tween manager: pool, per-frame advance, sequences, identity and ending.
//
// [SECTION] Pool and lifetime
// [SECTION] Frame update
// [SECTION] Starting and placing one tween
// [SECTION] Sequences
// [SECTION] Callbacks and liveness
// [SECTION] Finding and ending by target or id
//
// Re-entrancy: callbacks may kill, complete or create any tween, themselves included. Killing
// only marks a slot dead; slots are recycled at the end of an update pass, never while a
// callback runs, so every slot reference stays valid through a callback and a dead tween is
// never written again. Slot memory lives in fixed blocks, so growing the pool moves nothing.

#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/detail/motion.h"

namespace engine {

using detail::Shape;
using detail::SlotState;
using detail::TweenExtra;
using detail::TweenSlot;

namespace {
// The manager of the running engine; like the engine itself, one per process at a time.
TweenManager* g_manager = nullptr;
// Serials tell managers apart, so a handle kept across engines never reaches a newer pool.
uint32_t g_nextSerial = 1;

// Loop ends handled one by one in a frame; beyond that the rest are skipped in one go.
constexpr int kMaxLoopEndsPerFrame = 16;
// Longest step of one update (an infinite own time scale still lands somewhere).
constexpr float kMaxDelta = 1.0e6f;
// Frame times are float fractions that do not sum exactly (50 frames of 1/50 s fall short of
// 1 s by a hair): an end this close counts as reached, so tweens end in the frame their time
// is due, in step with routines waiting the same time.
constexpr float kEndSlack = 1.0e-5f;
constexpr EaseParams kStandardEase{};
constexpr size_t kPrefetchAhead = 8;
// Flags that take a tween off the inline path of the update loop.
constexpr uint32_t kPlainFlags = detail::kCurveEase | detail::kEaseParams | detail::kSnapping | detail::kHasOnUpdate;

Vec4 Add(const Vec4& a, const Vec4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vec4 Sub(const Vec4& a, const Vec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vec4 Mul(const Vec4& a, float k) { return {a.x * k, a.y * k, a.z * k, a.w * k}; }
Vec4 Blend(const Vec4& a, const Vec4& b, float e) {
  if (e == 0.0f) return a;
  if (e == 1.0f) return b;
  float u = 1.0f - e;
  return {a.x * u + b.x * e, a.y * u + b.y * e, a.z * u + b.z * e, a.w * u + b.w * e};
}
Vec3 Xyz(const Vec4& v) { return {v.x, v.y, v.z}; }
Quat AsQuat(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
constexpr uint32_t kWarmCurveSlots = 64;  // slots of each new block with room for an easing curve
constexpr int kWarmCurveKeys = 8;
constexpr size_t kWarmIdChars = 40;  // text ids such as "Anim" + an object's name fit without growing
}  // namespace

// =============================================================================================
// [SECTION] Pool and lifetime
// =============================================================================================

TweenManager::TweenManager() : serial_(g_nextSerial++) {
  if (!g_manager) g_manager = this;
  active_.reserve(256);
  graveyard_.reserve(256);
}

void TweenManager::OnFrameBegin() {
  if (!warmed_) WarmUp();
}

void TweenManager::WarmUp() {
  warmed_ = true;
  // Nodes for the objects of a busy level up front: the first tweens of a level allocate nothing.
  // Tweens made before this (in the start scene) keep theirs: only the warm keys are removed.
  constexpr size_t kWarmTargets = 256;
  watched_.reserve(watched_.size() + kWarmTargets);
  std::vector<detail::Liveness> warm(kWarmTargets);
  for (auto& b : warm) watched_.emplace(&b, 0);
  for (auto& b : warm) watched_.erase(&b);
  if (blocks_.empty()) Grow();  // the first block now, not at a level's first tween
}

TweenManager::~TweenManager() {
  shuttingDown_ = true;
  if (g_manager == this) g_manager = nullptr;
  // Callbacks are dropped without being called: the engine is going away.
  blocks_.clear();
}

TweenManager* TweenManager::Current() { return g_manager; }

void TweenManager::Grow() {
  uint32_t base = static_cast<uint32_t>(blocks_.size()) * kBlockSize;
  blocks_.push_back(std::make_unique<Block>());
  // Slots are handed out lowest first and reused most recent first: room for an easing curve
  // in the first ones means curve tweens of steady play copy their curve without allocating.
  for (uint32_t i = 0; i < kWarmCurveSlots; ++i) {
    blocks_.back()->extra[i].curve.Reserve(kWarmCurveKeys);
    blocks_.back()->extra[i].textId.reserve(kWarmIdChars);
  }
  free_.reserve(free_.size() + kBlockSize);
  leaving_.resize(leaving_.size() + kBlockSize, kStays);
  for (uint32_t i = kBlockSize; i-- > 0;) free_.push_back(base + i);
}

uint32_t TweenManager::Allocate() {
  if (free_.empty()) Grow();
  uint32_t index = free_.back();
  free_.pop_back();
  TweenSlot& s = SlotOf(index);
  uint32_t generation = s.generation;
  s = TweenSlot{};
  s.generation = generation;
  s.state = SlotState::Alive;
  return index;
}

void TweenManager::Recycle(uint32_t index) {
  TweenSlot& s = SlotOf(index);
  if (s.state == SlotState::Free) return;
  if (s.shape == Shape::Sequence) {
    for (uint32_t c = s.p.seq.firstChild; c != detail::kNoSlot;) {
      uint32_t next = SlotOf(c).next;
      Recycle(c);
      c = next;
    }
  }
  TweenExtra& x = ExtraOf(index);
  x.target = nullptr;
  x.targetHold.reset();
  x.liveHold.reset();
  x.idKind = detail::IdKind::None;
  x.intId = 0;
  x.textId.clear();
  x.delay = x.seqStart = x.lastLocal = 0;
  x.easeParams = {};
  for (auto& fn : x.on) fn = nullptr;
  x.edited = 0;
  x.getter = nullptr;
  x.setter = nullptr;
  x.property.clear();
  // The curve keeps its storage for the next user; it is only read with kCurveEase.
  s.state = SlotState::Free;
  s.flags = 0;
  ++s.generation;
  free_.push_back(index);
}

detail::NewTween TweenManager::Create(const detail::TweenDesc& desc) {
  uint32_t index = Allocate();
  TweenSlot& s = SlotOf(index);
  TweenExtra& x = ExtraOf(index);
  s.shape = desc.shape;
  s.access = desc.access;
  s.object = desc.object;
  s.b = desc.end;
  s.duration = desc.duration > 0 ? desc.duration : 0.0f;  // NaN and negatives count as 0
  s.flags = desc.flags;
  s.ease = desc.ease == Ease::Unset ? (defaults_.ease == Ease::Unset ? Ease::OutQuad : defaults_.ease) : desc.ease;
  if (desc.shape == Shape::Sequence) s.p.seq = {detail::kNoSlot, detail::kNoSlot, 0.0f, -1.0f};
  if (desc.writes) {
    x.liveHold = detail::LivenessOf(*desc.writes);
    s.live = x.liveHold.get();
    TrackBlock(s.live, +1);
  }
  if (desc.target) {
    x.target = desc.target;
    x.targetHold = detail::LivenessOf(*desc.target);
    if (x.targetHold.get() != s.live) TrackBlock(x.targetHold.get(), +1);
  }
  active_.push_back(index);
  return {&s, &x, Tween(detail::TweenRef{index, s.generation, serial_})};
}

detail::TweenSlot* TweenManager::Resolve(const detail::TweenRef& r) {
  if (r.owner != serial_ || r.index >= PoolSize()) return nullptr;
  TweenSlot& s = SlotOf(r.index);
  if (s.generation != r.generation || s.state == SlotState::Free) return nullptr;
  return &s;
}

const detail::TweenSlot* TweenManager::Resolve(const detail::TweenRef& r) const {
  return const_cast<TweenManager*>(this)->Resolve(r);
}

void TweenManager::TrackBlock(detail::Liveness* block, int delta) {
  if (!block) return;
  // Entries that fall to 0 stay until their object is destroyed, so retargeting the same
  // objects again and again allocates nothing. A count never goes below 0: a tween made on an
  // object while it was being destroyed may outlive the object's entry.
  if (delta > 0) {
    watched_[block] += delta;
    return;
  }
  auto it = watched_.find(block);
  if (it != watched_.end()) it->second = std::max(0, it->second + delta);
}

void TweenManager::KillSlot(uint32_t index, bool fireKill) {
  TweenSlot& s = SlotOf(index);
  if (s.state != SlotState::Alive) return;
  s.state = SlotState::Dead;
  if (!(s.flags & detail::kNested)) MarkLeaving(index, kLeavesDead);
  TweenExtra& x = ExtraOf(index);
  if (s.live) TrackBlock(s.live, -1);
  if (x.targetHold && x.targetHold.get() != s.live) TrackBlock(x.targetHold.get(), -1);
  if (s.shape == Shape::Sequence)
    for (uint32_t c = s.p.seq.firstChild; c != detail::kNoSlot; c = SlotOf(c).next) KillSlot(c, false);
  if (fireKill) Fire(index, detail::kOnKill);
}

void TweenManager::MarkLeaving(uint32_t index, uint8_t why) {
  if (leaving_[index] == kStays) ++leavingCount_;
  leaving_[index] = why;
}

void TweenManager::Compact() {
  // Nothing ended or was nested since the last time: the list is as it should be. The marks
  // live in a byte array, so this pass never touches the tweens themselves.
  if (leavingCount_ == 0) return;
  size_t w = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    const uint32_t index = active_[i];
    const uint8_t why = leaving_[index];
    if (why == kStays) {
      active_[w++] = index;
      continue;
    }
    leaving_[index] = kStays;
    if (why == kLeavesDead) graveyard_.push_back(index);  // a nested one now belongs to its sequence
  }
  active_.resize(w);
  leavingCount_ = 0;
  // Recycling drops the tweens' closures, whose destructors may run code that makes or ends
  // tweens; the active list is consistent by now.
  for (size_t i = 0; i < graveyard_.size(); ++i) Recycle(graveyard_[i]);
  graveyard_.clear();
}

// =============================================================================================
// [SECTION] Frame update
// =============================================================================================

// The per-frame path of every tween, defined first so that the update loop can inline it.

inline bool TweenManager::WriteSlot(TweenSlot& s, uint32_t index, const Vec4& v) {
  if (s.live && !s.live->object) {
    KillSlot(index, true);
    return false;
  }
  if (s.state != SlotState::Alive) return false;
  if (!(s.flags & detail::kGuardWrite)) {
    s.access->write(s, ExtraOf(index), v);
    return true;
  }
  // Caller code: its exceptions are logged and the frame goes on (inline, as this runs per frame).
  const uint32_t gen = s.generation;
  ++callbackDepth_;
  try {
    s.access->write(s, ExtraOf(index), v);
  } catch (const std::exception& e) {
    detail::LogCaught("tween setter", &e);
  } catch (...) {
    detail::LogCaught("tween setter", nullptr);
  }
  --callbackDepth_;
  return s.generation == gen && s.state == SlotState::Alive;  // the setter may end its own tween
}

inline bool TweenManager::RenderSlot(TweenSlot& s, uint32_t index, bool fire) {
  float t = s.duration > 0 ? s.loopPos / s.duration : 1.0f;
  if (!(t < 1.0f)) t = 1.0f;
  else if (!(t > 0.0f)) t = 0.0f;
  if (s.loopType == static_cast<uint8_t>(LoopType::Yoyo) && (s.loopIndex & 1)) t = 1.0f - t;
  float e;
  if (s.flags & (detail::kCurveEase | detail::kEaseParams)) e = EasedProgress(s, ExtraOf(index), t);
  else if (t <= 0.0f) e = 0.0f;  // pinned ends
  else if (t >= 1.0f) e = 1.0f;
  else if (s.ease == Ease::OutQuad) e = 1.0f - (1.0f - t) * (1.0f - t);  // the default, spared a call
  else if (s.ease == Ease::Linear) e = t;
  else e = Evaluate(s.ease, t, kStandardEase);
  // The common case first: a straight blend, no laps to add.
  if (s.shape == Shape::Lerp && s.loopType != static_cast<uint8_t>(LoopType::Incremental)) {
    Vec4 v = Blend(s.a, s.b, e);
    if (s.flags & detail::kSnapping) v = {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
    return WriteSlot(s, index, v);
  }
  return RenderShape(s, index, t, e, fire);
}

void TweenManager::OnTweens() { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  ++updating_;
  // Tweens made during this pass start moving next frame.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t index = active_[i];
    TweenSlot& s = SlotOf(index);
    // The list order is not memory order once slots are reused: fetch a few tweens ahead.
    if (i + kPrefetchAhead < n) {
      const TweenSlot* ahead = &SlotOf(active_[i + kPrefetchAhead]);
      __builtin_prefetch(ahead, 1);
      __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64, 0);
    }
    if (s.state != SlotState::Alive || (s.flags & (detail::kPaused | detail::kNested))) continue;
    float delta = ((s.flags & detail::kUnscaled) ? unscaledDelta : scaledDelta) * s.timeScale;
    if (!(delta > 0.0f)) continue;  // frozen (time scale 0), or NaN from an infinite speed at 0
    delta = std::min(delta, kMaxDelta);
    // Most tweens in most frames: running, past their delay, inside a loop.
    if ((s.flags & detail::kStarted) && !(s.delayLeft > 0) && s.shape != Shape::Sequence) {
      const float pos = s.loopPos + delta;
      if (pos < s.duration - kEndSlack) {
        s.loopPos = pos;
        if ((s.flags & kPlainFlags) == 0 && s.shape == Shape::Lerp &&
            s.loopType != static_cast<uint8_t>(LoopType::Incremental)) {
          // The plainest tween of all (a blend with a standard easing): everything inline.
          float t = pos / s.duration;
          if (s.loopType == static_cast<uint8_t>(LoopType::Yoyo) && (s.loopIndex & 1)) t = 1.0f - t;
          float e;
          if (s.ease == Ease::OutQuad) e = 1.0f - (1.0f - t) * (1.0f - t);
          else if (s.ease == Ease::Linear) e = t;
          else e = Evaluate(s.ease, t, kStandardEase);
          const float u = 1.0f - e;
          const Vec4 v{s.a.x * u + s.b.x * e, s.a.y * u + s.b.y * e, s.a.z * u + s.b.z * e, s.a.w * u + s.b.w * e};
          if (s.live && !s.live->object) {
            KillSlot(index, true);
            continue;
          }
          if (!(s.flags & detail::kGuardWrite)) {
            s.access->write(s, ExtraOf(index), v);
            continue;
          }
          ++callbackDepth_;
          try {
            s.access->write(s, ExtraOf(index), v);
          } catch (const std::exception& ex) {
            detail::LogCaught("tween setter", &ex);
          } catch (...) {
            detail::LogCaught("tween setter", nullptr);
          }
          --callbackDepth_;
          continue;
        }
        if (RenderSlot(s, index, true) && (s.flags & detail::kHasOnUpdate)) Fire(index, detail::kOnUpdate);
        continue;
      }
    }
    Advance(index, delta);
  }
  --updating_;
  if (updating_ == 0 && callbackDepth_ == 0) Compact();
}

void TweenManager::Advance(uint32_t index, float delta) {
  TweenSlot& s = SlotOf(index);
  const uint32_t gen = s.generation;
  if (s.delayLeft > 0) {
    s.delayLeft -= delta;
    if (s.delayLeft > kEndSlack) return;
    delta = std::max(0.0f, -s.delayLeft);
    s.delayLeft = 0;
  }
  if (!(s.flags & detail::kStarted) && !Startup(index, true)) return;
  s.loopPos += delta;
  int ends = 0;
  while (s.loopPos >= s.duration - kEndSlack) {
    const bool last = s.loops >= 0 && s.loopIndex + 1 >= s.loops;
    if (last) {
      s.loopPos = s.duration;
      if (!Render(index, true)) return;
      if (s.flags & detail::kHasOnUpdate) {
        Fire(index, detail::kOnUpdate);
        if (!Alive(index, gen)) return;
      }
      s.flags |= detail::kCompleted;
      Fire(index, detail::kOnStep);
      if (!Alive(index, gen)) return;
      Fire(index, detail::kOnComplete);
      if (!Alive(index, gen)) return;
      KillSlot(index, true);
      return;
    }
    if (++ends > kMaxLoopEndsPerFrame && s.duration > 0) {
      // A very short loop in a long frame: skip whole loops, without their callbacks.
      double whole = std::floor(static_cast<double>(s.loopPos) / s.duration);
      double skip = whole - 1.0;
      if (s.loops >= 0) skip = std::min(skip, static_cast<double>(s.loops - 1 - s.loopIndex));
      if (skip >= 1.0) {
        s.loopIndex += static_cast<int32_t>(std::min(skip, 1.0e6));
        s.loopPos = static_cast<float>(std::fmod(static_cast<double>(s.loopPos), s.duration)) + s.duration;
      }
      ends = 0;
      continue;
    }
    float over = std::max(0.0f, s.loopPos - s.duration);
    s.loopPos = s.duration;
    if (!Render(index, true)) return;
    Fire(index, detail::kOnStep);
    if (!Alive(index, gen)) return;
    ++s.loopIndex;
    s.loopPos = over;
    if (s.shape == Shape::Sequence && s.loopType != static_cast<uint8_t>(LoopType::Yoyo)) SeqRewind(index);
    if (s.duration <= 0) {
      s.loopPos = 0;  // a loop of no length ends once per frame
      break;
    }
  }
  if (!Render(index, true)) return;
  if (s.flags & detail::kHasOnUpdate) Fire(index, detail::kOnUpdate);
}

// =============================================================================================
// [SECTION] Starting and placing one tween
// =============================================================================================

bool TweenManager::Startup(uint32_t index, bool fire) {
  TweenSlot& s = SlotOf(index);
  TweenExtra& x = ExtraOf(index);
  const uint32_t gen = s.generation;
  s.flags |= detail::kStarted;
  if (s.shape != Shape::Sequence && s.shape != Shape::Callback) {
    if (!CheckLive(index)) return false;
    auto read = [&](Vec4& out) {
      if (s.flags & detail::kGuardWrite) Guarded("tween getter", [&] { out = s.access->read(s, x); });
      else out = s.access->read(s, x);
    };
    switch (s.shape) {
      case Shape::Lerp:
      case Shape::Jump:
        if (!(s.flags & detail::kHasFrom)) read(s.a);
        if (s.flags & detail::kRelative) {
          s.b = Add(s.a, s.b);
        } else if (s.flags & detail::kRotFast) {
          s.b = {s.a.x + detail::ShorterTurn(s.b.x - s.a.x), s.a.y + detail::ShorterTurn(s.b.y - s.a.y),
                 s.a.z + detail::ShorterTurn(s.b.z - s.a.z), 0.0f};
        }
        break;
      case Shape::Slerp:
        read(s.a);
        if (s.flags & detail::kRelative) s.b = detail::ToVec4(AsQuat(s.a) * AsQuat(s.b));
        break;
      case Shape::AxisAddLocal:
      case Shape::AxisAddWorld:
      case Shape::Punch:
        read(s.a);
        break;
      case Shape::Shake:
        read(s.a);
        if (s.p.fx.seed == 0) s.p.fx.seed = static_cast<uint32_t>(Random::Generator()()) | 1u;
        break;
      default:
        break;
    }
    if (!Alive(index, gen)) return false;
  }
  if (fire) Fire(index, detail::kOnStart);
  return Alive(index, gen);
}

float TweenManager::EasedProgress(TweenSlot& s, TweenExtra& x, float t) {
  if (s.flags & detail::kCurveEase) return x.curve.Evaluate(t);
  // Pinned ends: every easing lands exactly on the start and end values.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Evaluate(s.ease, t, (s.flags & detail::kEaseParams) ? x.easeParams : kStandardEase);
}

bool TweenManager::Render(uint32_t index, bool fire) { return RenderSlot(SlotOf(index), index, fire); }

bool TweenManager::RenderShape(TweenSlot& s, uint32_t index, float t, float e, bool fire) {
  const float laps = s.loopType == static_cast<uint8_t>(LoopType::Incremental) ? static_cast<float>(s.loopIndex) : 0.0f;
  Vec4 v;
  switch (s.shape) {
    case Shape::Sequence: {
      const uint32_t gen = s.generation;
      SeqGoto(index, e * s.duration, fire);
      return Alive(index, gen);
    }
    case Shape::Callback:
      return true;
    case Shape::Lerp: {
      Vec4 change = Sub(s.b, s.a);
      v = Add(Add(s.a, Mul(change, laps)), Mul(change, e));
      if (s.flags & detail::kSnapping) v = {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
      break;
    }
    case Shape::Slerp:
      v = e == 0.0f ? s.a : e == 1.0f ? s.b : detail::ToVec4(detail::SlerpUnclamped(AsQuat(s.a), AsQuat(s.b), e));
      break;
    case Shape::AxisAddLocal:
      v = detail::ToVec4(AsQuat(s.a) * Quat::Euler(Xyz(s.b) * (laps + e)));
      break;
    case Shape::AxisAddWorld:
      v = detail::ToVec4(Quat::Euler(Xyz(s.b) * (laps + e)) * AsQuat(s.a));
      break;
    case Shape::Punch:
    case Shape::Shake: {
      Vec3 off = s.shape == Shape::Punch
                     ? Xyz(s.b) * detail::PunchWave(e, s.p.fx.vibrato, s.p.fx.elasticity)
                     : detail::ShakeOffset(e, Xyz(s.b), s.p.fx.vibrato, s.p.fx.elasticity,
                                           (s.flags & detail::kFadeOut) != 0, s.p.fx.seed);
      if (off == Vec3{}) v = s.a;  // the rest position exactly
      else if (s.flags & detail::kQuatBase) v = detail::ToVec4(AsQuat(s.a) * Quat::Euler(off));
      else v = Add(s.a, detail::ToVec4(off));
      if ((s.flags & detail::kSnapping) && !(s.flags & detail::kQuatBase))
        v = {std::round(v.x), std::round(v.y), std::round(v.z), v.w};
      break;
    }
    case Shape::Jump: {
      v = Blend(s.a, s.b, e);
      float h = detail::JumpHeight(t, s.p.jump.jumps, s.p.jump.power);
      if (s.p.jump.upAxis == 0) v.x += h;
      else if (s.p.jump.upAxis == 2) v.z += h;
      else v.y += h;
      if (s.flags & detail::kSnapping) v = {std::round(v.x), std::round(v.y), std::round(v.z), v.w};
      break;
    }
  }
  return WriteSlot(s, index, v);
}

bool TweenManager::WriteValue(uint32_t index, const Vec4& v) { return WriteSlot(SlotOf(index), index, v); }

// =============================================================================================
// [SECTION] Sequences
// =============================================================================================

float TweenManager::ChildSpan(uint32_t index) {
  TweenSlot& s = SlotOf(index);
  int loops = s.loops < 0 ? 1 : s.loops;
  return ExtraOf(index).delay + s.duration * static_cast<float>(loops);
}

void TweenManager::SeqGoto(uint32_t index, float local, bool fire) {
  TweenSlot& s = SlotOf(index);
  const uint32_t gen = s.generation;
  const float prev = s.p.seq.prevLocal;
  const bool forward = local >= prev;
  // Forward in time order, backward in reverse, so the tween placed last on a shared property
  // is the one that shows.
  uint32_t c = forward ? s.p.seq.firstChild : s.p.seq.lastChild;
  while (c != detail::kNoSlot) {
    TweenSlot& cs = SlotOf(c);
    const uint32_t following = forward ? cs.next : cs.prev;
    if (cs.state == SlotState::Alive) {
      TweenExtra& cx = ExtraOf(c);
      if (cs.shape == Shape::Callback) {
        const float at = cx.seqStart;
        const bool crossed = forward ? (prev < at && at <= local) : (local <= at && at < prev);
        if (crossed && fire) Fire(c, detail::kOnComplete);
      } else {
        NestedGoto(c, local - cx.seqStart, fire);
      }
      if (!Alive(index, gen)) return;
    }
    c = following;
  }
  s.p.seq.prevLocal = local;
}

void TweenManager::SeqRewind(uint32_t index) {
  TweenSlot& s = SlotOf(index);
  for (uint32_t c = s.p.seq.lastChild; c != detail::kNoSlot; c = SlotOf(c).prev) {
    TweenSlot& cs = SlotOf(c);
    if (cs.state != SlotState::Alive || cs.shape == Shape::Callback || !(cs.flags & detail::kStarted)) continue;
    if (cs.shape == Shape::Sequence) SeqRewind(c);
    cs.loopIndex = 0;
    cs.loopPos = 0;
    cs.flags &= ~detail::kCompleted;
    ExtraOf(c).lastLocal = 0;
    if (cs.shape != Shape::Sequence) Render(c, false);
  }
  s.p.seq.prevLocal = -1.0f;
}

void TweenManager::NestedGoto(uint32_t index, float local, bool fire) {
  TweenSlot& s = SlotOf(index);
  TweenExtra& x = ExtraOf(index);
  const uint32_t gen = s.generation;
  const int loops = s.loops < 0 ? 1 : s.loops;
  const float span = x.delay + s.duration * static_cast<float>(loops);
  float placed = std::clamp(local, 0.0f, span);
  if (placed >= span - kEndSlack) placed = span;
  if ((s.flags & detail::kRendered) && placed == x.lastLocal) return;  // nothing moves: leave it alone
  if (!(s.flags & detail::kStarted)) {
    if (local < x.delay || (local <= 0 && span > 0)) {
      x.lastLocal = placed;  // not reached yet
      return;
    }
    if (!Startup(index, fire)) return;
  }
  x.lastLocal = placed;
  s.flags |= detail::kRendered;
  const float pos = std::max(0.0f, placed - x.delay);
  int loop;
  float inLoop;
  if (s.duration <= 0 || pos >= s.duration * static_cast<float>(loops)) {
    loop = loops - 1;
    inLoop = s.duration;
  } else {
    loop = std::min(static_cast<int>(pos / s.duration), loops - 1);
    inLoop = pos - static_cast<float>(loop) * s.duration;
  }
  const int before = s.loopIndex;
  if (loop > before) {
    // Loop ends passed while going forward: finish the loop, then let a restart begin afresh.
    s.loopPos = s.duration;
    if (!Render(index, fire)) return;
    if (fire) {
      Fire(index, detail::kOnStep);
      if (!Alive(index, gen)) return;
    }
    if (s.shape == Shape::Sequence && s.loopType != static_cast<uint8_t>(LoopType::Yoyo)) SeqRewind(index);
  }
  s.loopIndex = loop;
  s.loopPos = inLoop;
  if (!Render(index, fire)) return;
  if (fire && (s.flags & detail::kHasOnUpdate)) {
    Fire(index, detail::kOnUpdate);
    if (!Alive(index, gen)) return;
  }
  if (placed >= span) {
    if (!(s.flags & detail::kCompleted)) {
      s.flags |= detail::kCompleted;
      if (fire) {
        Fire(index, detail::kOnStep);
        if (!Alive(index, gen)) return;
        Fire(index, detail::kOnComplete);
      }
    }
  } else {
    s.flags &= ~detail::kCompleted;
  }
}

// =============================================================================================
// [SECTION] Callbacks and liveness
// =============================================================================================

void TweenManager::Fire(uint32_t index, detail::CallbackSlot which) {
  TweenExtra& x = ExtraOf(index);
  std::function<void()>& slot = x.on[which];
  if (!slot) return;
  // The callback is moved out while it runs, so that it may replace or clear itself (or its
  // tween may be killed) without destroying the closure that is running.
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  const uint8_t bit = static_cast<uint8_t>(1u << which);
  x.edited = static_cast<uint8_t>(x.edited & ~bit);
  const uint32_t gen = SlotOf(index).generation;
  ++callbackDepth_;
  Guarded("tween callback", fn);
  --callbackDepth_;
  if (SlotOf(index).generation == gen && !(x.edited & bit)) slot = std::move(fn);
}

bool TweenManager::CheckLive(uint32_t index) {
  TweenSlot& s = SlotOf(index);
  if (s.live && !s.live->object) {
    KillSlot(index, true);
    return false;
  }
  return s.state == SlotState::Alive;
}

void TweenManager::OnObjectDestroyed(Object& obj) {
  detail::Liveness* block = detail::LivenessOf(obj).get();
  auto it = watched_.find(block);
  if (it == watched_.end()) return;
  if (it->second > 0) {
    const uint32_t end = static_cast<uint32_t>(PoolSize());
    for (uint32_t i = 0; i < end; ++i) {
      TweenSlot& s = SlotOf(i);
      if (s.state != SlotState::Alive) continue;
      if (s.live != block && ExtraOf(i).targetHold.get() != block) continue;
      // User code must not run inside the sweep: the callback waits for OnDestructionSettled.
      KillSlot(i, false);
      std::function<void()>& onKill = ExtraOf(i).on[detail::kOnKill];
      if (onKill) heldKills_.push_back(std::move(onKill));
      onKill = nullptr;
    }
  }
  watched_.erase(block);
}

void TweenManager::OnDestructionSettled() {
  // Swap out first: a callback may destroy more objects and hold back more kills.
  std::vector<std::function<void()>> kills;
  kills.swap(heldKills_);
  ++callbackDepth_;
  for (auto& fn : kills) Guarded("tween callback", fn);
  --callbackDepth_;
}

// =============================================================================================
// [SECTION] Finding and ending by target or id
// =============================================================================================

bool TweenManager::CompleteSlot(uint32_t index, bool withCallbacks) {
  TweenSlot& s = SlotOf(index);
  if (s.state != SlotState::Alive || s.loops < 0 || (s.flags & detail::kNested)) return false;
  // Already at its end, inside its own end callbacks: completing again would repeat them.
  if (s.flags & detail::kCompleted) return false;
  const uint32_t gen = s.generation;
  s.delayLeft = 0;
  if (!(s.flags & detail::kStarted) && !Startup(index, withCallbacks)) return false;
  s.loopIndex = s.loops - 1;
  s.loopPos = s.duration;
  if (!Render(index, withCallbacks)) return false;
  s.flags |= detail::kCompleted;
  if (withCallbacks) {
    Fire(index, detail::kOnStep);
    if (Alive(index, gen)) Fire(index, detail::kOnComplete);
  }
  if (Alive(index, gen)) KillSlot(index, true);
  return true;
}

template <class Match, class Act>
int TweenManager::ForEachMatching(Match&& match, Act&& act) {
  int count = 0;
  // By index and up to the size at the start: callbacks may add tweens (and grow the list)
  // while we go; those are not visited.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = active_[i];
    TweenSlot& s = SlotOf(index);
    if (s.state != SlotState::Alive || (s.flags & detail::kNested) || !match(index)) continue;
    if (act(index, s)) ++count;
  }
  return count;
}

template <class Match>
int TweenManager::KillMatching(Match&& match, bool complete) {
  return ForEachMatching(match, [&](uint32_t index, TweenSlot& s) {
    const uint32_t gen = s.generation;
    if (complete) CompleteSlot(index, true);
    if (Alive(index, gen)) KillSlot(index, true);
    return true;
  });
}

template <class Match>
int TweenManager::CompleteMatching(Match&& match, bool withCallbacks) {
  return ForEachMatching(match, [&](uint32_t index, TweenSlot&) { return CompleteSlot(index, withCallbacks); });
}

template <class Match>
int TweenManager::PauseMatching(Match&& match, bool paused) {
  return ForEachMatching(match, [&](uint32_t, TweenSlot& s) {
    if (((s.flags & detail::kPaused) != 0) == paused) return false;
    if (paused) s.flags |= detail::kPaused;
    else s.flags &= ~detail::kPaused;
    return true;
  });
}

namespace {
auto ByTarget(const TweenManager& m, const Object& target) {
  return [&m, &target](uint32_t i) {
    const TweenExtra& x = m.ExtraOf(i);
    return x.target == &target && x.targetHold && x.targetHold->object;
  };
}
auto ByIntId(const TweenManager& m, int64_t id) {
  return [&m, id](uint32_t i) {
    const TweenExtra& x = m.ExtraOf(i);
    return x.idKind == detail::IdKind::Int && x.intId == id;
  };
}
auto ByTextId(const TweenManager& m, std::string_view id) {
  return [&m, id](uint32_t i) {
    const TweenExtra& x = m.ExtraOf(i);
    return x.idKind == detail::IdKind::Text && x.textId == id;
  };
}
auto Any() {
  return [](uint32_t) { return true; };
}
}  // namespace

template <class Match>
bool TweenManager::AnyMatching(Match&& match) const {
  for (uint32_t index : active_) {
    const TweenSlot& s = SlotOf(index);
    if (s.state == SlotState::Alive && !(s.flags & detail::kNested) && match(index)) return true;
  }
  return false;
}

int TweenManager::Kill(const Object& target, bool complete) { return KillMatching(ByTarget(*this, target), complete); }
int TweenManager::KillById(int64_t id, bool complete) { return KillMatching(ByIntId(*this, id), complete); }
int TweenManager::KillById(std::string_view id, bool complete) { return KillMatching(ByTextId(*this, id), complete); }
int TweenManager::KillAll(bool complete) { return KillMatching(Any(), complete); }

void TweenManager::Clear() {
  for (uint32_t index : active_) {
    TweenSlot& s = SlotOf(index);
    if (s.state == SlotState::Alive && !(s.flags & detail::kNested)) KillSlot(index, false);
  }
  // Give the memory back at once unless a pass or a callback is under way.
  if (updating_ == 0 && callbackDepth_ == 0) Compact();
}

int TweenManager::Complete(const Object& target, bool withCallbacks) {
  return CompleteMatching(ByTarget(*this, target), withCallbacks);
}
int TweenManager::CompleteById(int64_t id, bool withCallbacks) { return CompleteMatching(ByIntId(*this, id), withCallbacks); }
int TweenManager::CompleteById(std::string_view id, bool withCallbacks) {
  return CompleteMatching(ByTextId(*this, id), withCallbacks);
}
int TweenManager::CompleteAll(bool withCallbacks) { return CompleteMatching(Any(), withCallbacks); }

int TweenManager::Pause(const Object& target) { return PauseMatching(ByTarget(*this, target), true); }
int TweenManager::Play(const Object& target) { return PauseMatching(ByTarget(*this, target), false); }
int TweenManager::PauseAll() { return PauseMatching(Any(), true); }
int TweenManager::PlayAll() { return PauseMatching(Any(), false); }

bool TweenManager::IsTweening(const Object& target) const { return AnyMatching(ByTarget(*this, target)); }
bool TweenManager::IsTweeningId(int64_t id) const { return AnyMatching(ByIntId(*this, id)); }
bool TweenManager::IsTweeningId(std::string_view id) const { return AnyMatching(ByTextId(*this, id)); }

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (uint32_t index : active_) {
    const TweenSlot& s = SlotOf(index);
    if (s.state == SlotState::Alive && !(s.flags & detail::kNested)) ++n;
  }
  return n;
}

}  // namespace engine
