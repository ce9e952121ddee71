#pragma once
// A trail of collected items that follows a leader: item 0 follows the leader, each later item
// the one before it, spaced along the collect direction.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/named_enum.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/routine/routine.h"
#include "game/templates/stack_object.h"

namespace engine { class Template; }

/// The direction in which the trail extends from its leader.
enum class CollectWay : int32_t { up = 0, back = 1, forward = 2, left = 3, right = 4 };
inline constexpr engine::EnumName<CollectWay> kCollectWayNames[] = {
    {CollectWay::up, "up"}, {CollectWay::back, "back"}, {CollectWay::forward, "forward"}, {CollectWay::left, "left"}, {CollectWay::right, "right"}};
template <>
struct engine::FieldCodec<CollectWay> : engine::NamedEnumCodec<CollectWay, kCollectWayNames> {};

/// Authored as {"type": "CollectibleStackHandler", "initTransform": {"ref": n}, "stackObject":
/// "StackItem" (a template), "CollectWay": "up", "distance": 1.2, "smoothSpeed": 10,
/// "isMexicanWaveOn": false, "mexicanWaveDelayRate": 15, "stackList": [{"ref": m}, ...]}.
class CollectibleStackHandler : public engine::Component {
 public:
  /// Real time between two items added by AddCollectableAsync.
  static constexpr float kAddIntervalSeconds = 0.08f;

  /// The trail, leader side first. Items destroyed elsewhere leave it at the next physics step.
  std::vector<engine::Ref<StackObject>> stackList;
  bool isMexicanWaveOn = false;
  /// The leader that item 0 follows.
  engine::Ref<engine::Transform> initTransform;
  /// Follow speed factor: each physics step closes this × step time of the distance (at most all).
  float smoothSpeed = 10;
  /// Copied for each new item; its root must carry a StackObject.
  engine::Template* stackObject = nullptr;
  ::CollectWay CollectWay = ::CollectWay::up;
  /// Wave step divisor: item k from the end starts its animation k / rate seconds late.
  float mexicanWaveDelayRate = 15;
  /// Unit vector of CollectWay, set on creation.
  engine::Vec3 wayVector{};
  /// The running add routine (empty when none).
  engine::RoutineHandle asyncRoutine;
  /// Spacing between items (metres).
  float distance = 1.2f;
  /// Raised after every re-indexing.
  engine::Event<> OnStackListUpdated;

  /// World position of the last item; the leader's when the trail is empty (origin without one).
  engine::Vec3 LastCollectablePos() const;
  /// Stops a running add and starts adding `amount` copies of stackObject, one every 0.08 s of
  /// real time (the first at once), each at the last item's position; then the wave, if on.
  void AddCollectableAsync(int amount);
  /// Removes the item at `index` and destroys it; the others are re-indexed. An index outside
  /// the trail is logged and nothing changes.
  void RemoveAtGivenIndexOfList(int index);
  /// Stops a running add, then cuts the trail at `index`: the last item is removed and
  /// destroyed as by RemoveAtGivenIndexOfList; earlier positions drop every entry from the end
  /// down to `index` from the trail (their objects stay where they are); a position beyond the
  /// end changes nothing; a negative one is logged.
  void RemoveAtFromGivenIndexOfList(int index);
  /// Every item's stackIndex becomes its position; then OnStackListUpdated.
  void SetCollectablesIndex();
  /// Runs the collect animation along the trail, the last item first, each earlier one
  /// 1 / mexicanWaveDelayRate seconds later (all at once for a rate of 0 or less).
  void DoMexicanWave();
  /// Moves and turns every item towards its leader by one physics step (runs every step).
  void SwingCollectables();
  /// Sets wayVector from CollectWay.
  void AssignWayVector();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override { AssignWayVector(); }
  void FixedUpdate() override { SwingCollectables(); }

 private:
  engine::Routine AddCollectables(int amount);
  void AddOne();
  bool missingLeaderLogged_ = false;
};
