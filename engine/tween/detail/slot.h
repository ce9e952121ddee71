#pragma once
// Internal: the pooled storage of one tween. No compatibility promise; used by the tween
// headers' templates and by the manager only.
//
// Each tween lives in one pool slot made of a hot part (what every frame's update reads,
// two cache lines) and a cold part (callbacks, identity, curve), stored side by side in blocks
// so that addresses stay put while the pool grows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine::detail {

struct TweenSlot;
struct TweenExtra;

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

/// How a tween turns eased progress into the value it writes.
enum class Shape : uint8_t {
  Lerp,          // a → b (vectors, Euler angles, colours); incremental loops add b − a
  Slerp,         // quaternion a → b along the shorter arc
  AxisAddLocal,  // a * Euler(b · e): b degrees added about the local axes
  AxisAddWorld,  // Euler(b · e) * a: about the world axes
  Punch,         // a + b · spring(t): b is the punch
  Shake,         // a + random swings bounded by b
  Jump,          // a → b with hops along the up axis
  Sequence,      // drives nested tweens
  Callback,      // a point in a sequence that calls onComplete
};

enum class SlotState : uint8_t { Free, Alive, Dead };

/// Per-slot flags.
enum SlotFlag : uint32_t {
  kPaused = 1u << 0,
  kStarted = 1u << 1,
  kRelative = 1u << 2,
  kSnapping = 1u << 3,
  kUnscaled = 1u << 4,
  kHasFrom = 1u << 5,
  kNested = 1u << 6,
  kCompleted = 1u << 7,     // reached its end (nested tweens stay alive after it)
  kCurveEase = 1u << 8,
  kHasOnUpdate = 1u << 9,
  kRotFast = 1u << 10,      // Euler end wrapped to the shorter way at start
  kQuatBase = 1u << 11,     // a holds a rotation (punch/shake of rotations)
  kFadeOut = 1u << 12,      // shake fades out
  kRendered = 1u << 13,     // a nested tween has been placed at least once
  kGuardWrite = 1u << 14,   // the writer runs caller code: catch its exceptions
  kEaseParams = 1u << 15,   // back/elastic parameters set on the tween
};

/// Reads the animated property (start values) and writes it (every update).
struct Accessor {
  Vec4 (*read)(TweenSlot& s, TweenExtra& x);
  void (*write)(TweenSlot& s, TweenExtra& x, const Vec4& v);
};

/// Small parameters, by shape; the inline setter of value tweens shares the space.
union SlotParams {
  alignas(8) unsigned char setter[16];
  struct {
    int32_t vibrato;
    float elasticity;  // punch: 0..1; shake: randomness in degrees
    uint32_t seed;     // shake
  } fx;
  struct {
    int32_t jumps;
    float power;
    int32_t upAxis;  // 1 = y
  } jump;
  struct {
    uint32_t firstChild;
    uint32_t lastChild;
    float lastInsert;  // where Join places the next tween
    float prevLocal;   // sequence time of the last update (−1 before the first)
  } seq;
};

struct alignas(64) TweenSlot {
  // Timeline.
  float loopPos = 0;     // seconds into the current loop
  float duration = 0;    // seconds of one loop
  float delayLeft = 0;   // seconds of delay still to wait
  float timeScale = 1;
  int32_t loops = 1;     // −1: without end
  int32_t loopIndex = 0; // loops finished
  uint32_t generation = 0;
  uint32_t flags = 0;
  SlotState state = SlotState::Free;
  Ease ease = Ease::Linear;
  uint8_t loopType = 0;  // LoopType
  Shape shape = Shape::Lerp;
  uint32_t parent = kNoSlot;  // the owning sequence when nested
  // Value.
  const Accessor* access = nullptr;
  Liveness* live = nullptr;   // block of the object written (checked before every touch)
  void* object = nullptr;     // the object written (typed by the accessor)
  Vec4 a{}, b{};              // start and end (see Shape)
  SlotParams p{};
  uint32_t next = kNoSlot;    // next child of the same sequence
  uint32_t prev = kNoSlot;    // previous child of the same sequence
};
static_assert(sizeof(TweenSlot) == 128, "keep the hot part of a tween to two cache lines");

/// Identity kinds.
enum class IdKind : uint8_t { None, Int, Text };

/// The callbacks of a tween, by index into TweenExtra::on.
enum CallbackSlot : uint8_t { kOnStart, kOnUpdate, kOnStep, kOnComplete, kOnKill, kCallbackCount };

struct TweenExtra {
  const Object* target = nullptr;
  std::shared_ptr<Liveness> targetHold;  // keeps the target's block for identity checks
  std::shared_ptr<Liveness> liveHold;    // keeps `TweenSlot::live` valid
  IdKind idKind = IdKind::None;
  int64_t intId = 0;
  std::string textId;
  float delay = 0;       // as set, for Restart
  float seqStart = 0;    // start inside the owning sequence (seconds)
  float lastLocal = 0;   // last time placed inside the owning sequence
  EaseParams easeParams;
  std::function<void()> on[kCallbackCount];
  uint8_t edited = 0;  // bit per callback set while it runs: it was replaced or cleared meanwhile
  std::function<Vec4()> getter;                 // value tweens
  std::function<void(const Vec4&)> setter;      // value tweens whose setter is not inline
  std::string property;                         // material property name
  AnimationCurve curve;                         // custom easing
};

// ---- conversions between value types and the slot's Vec4 ------------------------------------

inline Vec4 ToVec4(float v) { return {v, 0, 0, 0}; }
inline Vec4 ToVec4(Vec2 v) { return {v.x, v.y, 0, 0}; }
inline Vec4 ToVec4(Vec3 v) { return {v.x, v.y, v.z, 0}; }
inline Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
inline Vec4 ToVec4(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec4 ToVec4(Vec4 v) { return v; }

template <class V>
V FromVec4(const Vec4& v);
template <> inline float FromVec4<float>(const Vec4& v) { return v.x; }
template <> inline Vec2 FromVec4<Vec2>(const Vec4& v) { return {v.x, v.y}; }
template <> inline Vec3 FromVec4<Vec3>(const Vec4& v) { return {v.x, v.y, v.z}; }
template <> inline Color FromVec4<Color>(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
template <> inline Quat FromVec4<Quat>(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace engine::detail
