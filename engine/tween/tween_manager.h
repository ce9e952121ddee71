#pragma once
// The engine subsystem that owns, advances and ends every tween. Most code reaches it through
// the static facade engine::Tweens (tweens.h); this header is for whoever builds the engine
// and for tools that drive the clock by hand (benchmarks).
//
// Tweens advance once per frame in the tweens phase (after routines, before LateUpdate; see
// engine/core/engine.h). Tweens live in a pool of slots reused with a new generation, so a
// frame's update allocates nothing and old handles never reach a newer tween.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/detail/slot.h"
#include "engine/tween/tween.h"

namespace engine {

/// Settings every new tween starts from; kept on the manager, one place for the whole game.
struct TweenDefaults {
  /// Easing of tweens that set none (sequences, punches and shakes start Linear instead).
  Ease ease = Ease::OutQuad;
};

namespace detail {
struct NewTween;
struct TweenDesc;
}

class TweenManager : public Subsystem {
 public:
  /// An empty manager; the first one made becomes TweenManager::Current().
  TweenManager();
  /// Drops every tween without calling any callback.
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// True while the manager is being destroyed with its engine: it makes no more tweens.
  bool ShuttingDown() const { return shuttingDown_; }

  /// The manager of the running engine (nullptr when none has been made).
  static TweenManager* Current();

  /// The settings new tweens start from (changes apply to tweens made afterwards).
  TweenDefaults& Defaults() { return defaults_; }

  /// Advances every playing tween: scaled ones by `scaledDelta` seconds, unscaled ones by
  /// `unscaledDelta`, each times its own time scale. Called by the engine in the tweens phase.
  void Update(float scaledDelta, float unscaledDelta);

  /// Ends every tween with this target; with `complete` they first jump to their end with
  /// callbacks (those looping without end are just killed). Returns how many were killed.
  int Kill(const Object& target, bool complete = false);
  /// As Kill, for the tweens with this integer id.
  int KillById(int64_t id, bool complete = false);
  /// As Kill, for the tweens with this text id.
  int KillById(std::string_view id, bool complete = false);
  /// As Kill, for every tween.
  int KillAll(bool complete = false);
  /// Ends every tween at once without any callback and forgets them.
  void Clear();
  /// Jumps every tween of the target to its end and ends it; `withCallbacks` false skips the
  /// step and completion callbacks. Tweens looping without end are left running and not
  /// counted. Returns how many completed.
  int Complete(const Object& target, bool withCallbacks = true);
  /// As Complete, for the tweens with this integer id.
  int CompleteById(int64_t id, bool withCallbacks = true);
  /// As Complete, for the tweens with this text id.
  int CompleteById(std::string_view id, bool withCallbacks = true);
  /// As Complete, for every tween.
  int CompleteAll(bool withCallbacks = true);
  /// Pauses the tweens of a target; returns how many were playing.
  int Pause(const Object& target);
  /// Resumes the tweens of a target; returns how many were paused.
  int Play(const Object& target);
  /// Pauses every tween; returns how many were playing.
  int PauseAll();
  /// Resumes every tween; returns how many were paused.
  int PlayAll();
  /// True while a tween with this target is active, playing or paused.
  bool IsTweening(const Object& target) const;
  /// True while a tween with this integer id is active.
  bool IsTweeningId(int64_t id) const;
  /// True while a tween with this text id is active.
  bool IsTweeningId(std::string_view id) const;

  /// Active top-level tweens (sequences count once).
  size_t ActiveCount() const;
  /// Slots in the pool (used and free).
  size_t PoolSize() const { return blocks_.size() * kBlockSize; }

  /// The engine's tweens phase: Update with this frame's scaled and unscaled time.
  /// The first frame fills the pool (made then rather than when the manager is installed, so
  /// that a launch does not wait for it before its first frame).
  void OnFrameBegin() override;
  void OnTweens() override;
  /// Kills every tween whose target or written object is `obj`; their OnKill callbacks are held
  /// back until the destruction sweep is over (OnDestructionSettled).
  void OnObjectDestroyed(Object& obj) override;
  /// Runs the OnKill callbacks held back during a destruction sweep, in the order of the kills.
  void OnDestructionSettled() override;
  bool HoldsSettledCallbacks() const override { return !heldKills_.empty(); }

  // ---- internal, for the facade and the handles ---------------------------------------------
  /// Makes a tween from `desc`; it starts moving at the next update.
  detail::NewTween Create(const detail::TweenDesc& desc);
  /// The slot a handle names (dead ones included until recycled); nullptr when stale or foreign.
  detail::TweenSlot* Resolve(const detail::TweenRef& r);
  const detail::TweenSlot* Resolve(const detail::TweenRef& r) const;
  /// Slot parts by index (the index must be inside the pool).
  detail::TweenExtra& ExtraOf(uint32_t index) { return blocks_[index >> kBlockShift]->extra[index & kBlockMask]; }
  const detail::TweenExtra& ExtraOf(uint32_t index) const { return blocks_[index >> kBlockShift]->extra[index & kBlockMask]; }
  detail::TweenSlot& SlotOf(uint32_t index) { return blocks_[index >> kBlockShift]->hot[index & kBlockMask]; }
  const detail::TweenSlot& SlotOf(uint32_t index) const { return blocks_[index >> kBlockShift]->hot[index & kBlockMask]; }
  /// Tells this manager's handles from those of earlier managers.
  uint32_t Serial() const { return serial_; }

 private:
  friend struct detail::TweenOps;
  static constexpr uint32_t kBlockShift = 10;
  static constexpr uint32_t kBlockSize = 1u << kBlockShift;
  static constexpr uint32_t kBlockMask = kBlockSize - 1;
  struct Block {
    detail::TweenSlot hot[kBlockSize];
    detail::TweenExtra extra[kBlockSize];
  };

  // Lifetime of slots.
  /// Adds a block of free slots.
  void Grow();
  void WarmUp();
  uint32_t Allocate();
  void Recycle(uint32_t index);
  void Compact();
  static constexpr uint8_t kStays = 0, kLeavesDead = 1, kLeavesNested = 2;
  /// Marks a top-level tween to leave the active list at the next compaction.
  void MarkLeaving(uint32_t index, uint8_t why);
  void KillSlot(uint32_t index, bool fireKill);
  bool CompleteSlot(uint32_t index, bool withCallbacks);
  bool Alive(uint32_t index, uint32_t generation) {
    auto& s = SlotOf(index);
    return s.generation == generation && s.state == detail::SlotState::Alive;
  }

  // Playing.
  void Advance(uint32_t index, float delta);
  bool Startup(uint32_t index, bool fire);
  bool Render(uint32_t index, bool fire);
  bool RenderSlot(detail::TweenSlot& s, uint32_t index, bool fire);
  bool RenderShape(detail::TweenSlot& s, uint32_t index, float t, float e, bool fire);
  bool WriteSlot(detail::TweenSlot& s, uint32_t index, const Vec4& v);
  void SeqGoto(uint32_t index, float local, bool fire);
  void SeqRewind(uint32_t index);
  void NestedGoto(uint32_t index, float local, bool fire);
  void Fire(uint32_t index, detail::CallbackSlot which);
  bool CheckLive(uint32_t index);
  bool WriteValue(uint32_t index, const Vec4& v);
  float EasedProgress(detail::TweenSlot& s, detail::TweenExtra& x, float t);
  float ChildSpan(uint32_t index);

  // Identity.
  template <class Match, class Act>
  int ForEachMatching(Match&& match, Act&& act);
  template <class Match>
  int KillMatching(Match&& match, bool complete);
  template <class Match>
  int CompleteMatching(Match&& match, bool withCallbacks);
  template <class Match>
  int PauseMatching(Match&& match, bool paused);
  template <class Match>
  bool AnyMatching(Match&& match) const;
  void TrackBlock(detail::Liveness* block, int delta);

  TweenDefaults defaults_;
  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // top-level tweens in creation order (dead ones until compaction)
  std::vector<uint32_t> graveyard_;  // dead tweens waiting to be recycled (reused storage)
  std::vector<uint8_t> leaving_;     // per slot: why it leaves the active list (kStays: it does not)
  std::vector<std::function<void()>> heldKills_;  // OnKill of tweens killed by a destruction sweep
  size_t leavingCount_ = 0;
  // Entries come and go with the objects tweens touch; their nodes come from a pool that keeps
  // freed ones (declared first: the map gives its nodes back to it), so a level's new objects
  // reuse the nodes of the last level's.
  std::pmr::unsynchronized_pool_resource watchedNodes_;
  bool warmed_ = false;
  std::pmr::unordered_map<detail::Liveness*, int> watched_{&watchedNodes_};  // blocks of targets and written objects → live tweens
  uint32_t serial_;
  int updating_ = 0;       // inside Update
  int callbackDepth_ = 0;  // inside a callback
  bool shuttingDown_ = false;
};

namespace detail {
/// What the facade fills in to make a tween.
struct TweenDesc {
  Shape shape = Shape::Lerp;
  const Accessor* access = nullptr;
  void* object = nullptr;
  const Object* writes = nullptr;  // object written (its liveness is checked before every touch)
  const Object* target = nullptr;  // identity for kill/complete (usually the same object)
  Vec4 end{};
  float duration = 0;
  uint32_t flags = 0;
  Ease ease = Ease::Unset;  // Unset: the manager's default
};
/// A fresh tween: its slots for the facade's templates to finish, and its handle.
struct NewTween {
  TweenSlot* slot = nullptr;
  TweenExtra* extra = nullptr;
  Tween handle;
};
}  // namespace detail

}  // namespace engine
