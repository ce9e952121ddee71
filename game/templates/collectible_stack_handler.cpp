/*
 * Keeps an ordered trail of items that chase one another behind a leader. Items join through a
 * timed routine and leave by removal, by a cut, or because their object was destroyed. Each of
 * these paths ends in SetCollectablesIndex, which renumbers the items and tells the subscribers.
 * The physics step first clears out dead entries and then moves the rest from front to back.
 */
#include "game/templates/collectible_stack_handler.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/template.h"
#include "engine/tween/tweens.h"
#include "shell/better_wait_for_seconds.h"

namespace {
std::string Who(const engine::Component& c) { return "CollectibleStackHandler on '" + c.gameObject().Name() + "'"; }
}  // namespace

// Changing CollectWay later has no effect on the trail until this runs again.
void CollectibleStackHandler::AssignWayVector() {
  // The leading :: is needed because the member CollectWay hides the enum of the same name.
  switch (CollectWay) {
    case ::CollectWay::up: wayVector = {0, 1, 0}; break;
    case ::CollectWay::back: wayVector = {0, 0, -1}; break;
    case ::CollectWay::forward: wayVector = {0, 0, 1}; break;
    case ::CollectWay::left: wayVector = {-1, 0, 0}; break;
    case ::CollectWay::right: wayVector = {1, 0, 0}; break;
  }
}

engine::Vec3 CollectibleStackHandler::LastCollectablePos() const {
  // Searches from the end past empty references, so a destroyed last item does not hide a live one
  // before it.
  for (auto it = stackList.rbegin(); it != stackList.rend(); ++it)
    if (StackObject* item = it->Get()) return item->transform().Position();
  return initTransform ? initTransform->Position() : engine::Vec3{};
}

void CollectibleStackHandler::AddCollectableAsync(int amount) {
  // Only one add runs at a time; items the stopped one had not yet added are dropped.
  if (asyncRoutine.IsRunning()) StopRoutine(asyncRoutine);
  asyncRoutine = StartRoutine(AddCollectables(amount));
}

engine::Routine CollectibleStackHandler::AddCollectables(int amount) {
  for (int i = 0; i < amount; ++i) {
    AddOne();
    // The wait also follows the last item. Three items appear at about 0, 0.08 and 0.16 s, and the
    // wave starts at about 0.24 s.
    co_await BetterWaitForSeconds::WaitRealtime(kAddIntervalSeconds);
  }
  asyncRoutine = {};
  if (isMexicanWaveOn) DoMexicanWave();
}

void CollectibleStackHandler::AddOne() {
  if (!stackObject) {
    engine::Log::Error(Who(*this) + ": no stack object template; nothing is added");
    return;
  }
  // Read before the copy joins the list, so it is the place of the item that was last until now.
  const engine::Vec3 at = LastCollectablePos();
  engine::GameObject* copy = engine::Instantiate(*stackObject);
  if (!copy) return;  // the template is broken: already logged
  StackObject* item = copy->GetComponent<StackObject>();
  if (!item) {
    engine::Log::Error(Who(*this) + ": the stack object template '" + copy->Name() + "' has no StackObject; the copy is removed");
    // Without a StackObject the copy cannot enter the list, so it is destroyed and not left loose
    // in the scene.
    engine::Destroy(*copy);
    return;
  }
  copy->transform().SetPositionAndRotation(at, engine::Quat::Identity());
  stackList.emplace_back(item);
  SetCollectablesIndex();
}

void CollectibleStackHandler::SetCollectablesIndex() {
  for (size_t i = 0; i < stackList.size(); ++i)
    if (StackObject* item = stackList[i].Get()) item->stackIndex = static_cast<int32_t>(i);
  OnStackListUpdated.Invoke();
}

void CollectibleStackHandler::DoMexicanWave() {
  const int count = static_cast<int>(stackList.size());
  for (int i = 0; i < count; ++i) {
    // At a rate of 15 with three items, the last starts at 0 s, the middle at about 0.067 s and
    // the first at about 0.133 s.
    const float delay = mexicanWaveDelayRate > 0 ? static_cast<float>(i) / mexicanWaveDelayRate : 0.0f;
    if (StackObject* item = stackList[static_cast<size_t>(count - 1 - i)].Get()) item->CollectAnimation(delay);
  }
}

void CollectibleStackHandler::RemoveAtGivenIndexOfList(int index) {
  if (index < 0 || index >= static_cast<int>(stackList.size())) {
    engine::Log::Warning(Who(*this) + ": no item at " + std::to_string(index) + " (the stack holds " + std::to_string(stackList.size()) + ")");
    return;
  }
  // A copy of the reference, because erasing the list entry below would invalidate a reference
  // into the vector.
  engine::Ref<StackObject> item = stackList[static_cast<size_t>(index)];
  // Stops tweens on the item's transform before Pop takes over.
  if (item) engine::Tweens::Kill(item->transform());
  stackList.erase(stackList.begin() + index);
  if (item) item->Pop();
  SetCollectablesIndex();
}

void CollectibleStackHandler::RemoveAtFromGivenIndexOfList(int index) {
  // A routine left running would go on adding items to the trail just cut.
  if (asyncRoutine.IsRunning()) StopRoutine(asyncRoutine);
  asyncRoutine = {};
  // Tested before the comparison with last, which is -1 for an empty trail and would match an
  // index of -1.
  if (index < 0) {
    engine::Log::Warning(Who(*this) + ": cannot cut the stack at " + std::to_string(index));
    return;
  }
  const int last = static_cast<int>(stackList.size()) - 1;
  if (index == last) {
    RemoveAtGivenIndexOfList(index);
    return;
  }
  if (index > last) return;
  // With five items and index 2, entries 4, 3 and 2 go and 0 and 1 remain. Subscribers are told
  // after each one, seeing sizes 4, 3 and 2.
  while (static_cast<int>(stackList.size()) > index) {
    stackList.pop_back();
    SetCollectablesIndex();
  }
}

void CollectibleStackHandler::SwingCollectables() {
  // Items destroyed by someone else leave the trail, so each follower keeps a live leader.
  const size_t before = stackList.size();
  // This also lets the loop below use each entry without a null check.
  std::erase_if(stackList, [](const engine::Ref<StackObject>& item) { return !item; });
  if (stackList.size() != before) SetCollectablesIndex();
  if (stackList.empty()) return;
  if (!initTransform) {
    // This runs every physics step, so the flag limits the error to one log entry.
    if (!missingLeaderLogged_) engine::Log::Error(Who(*this) + ": no init transform to follow");
    missingLeaderLogged_ = true;
    return;
  }
  // A speed of 10 and a step of 0.02 s give 0.2, a fifth of the remaining way. The clamp stops a
  // large product from overshooting the target.
  const float t = engine::Clamp01(smoothSpeed * engine::Time::FixedDeltaTime());
  engine::Transform* leader = initTransform.Get();
  for (size_t i = 0; i < stackList.size(); ++i) {
    engine::Transform& item = stackList[i]->transform();
    // Item 0 aims at the leader's own position; only later items are set off by the spacing.
    const engine::Vec3 target = i == 0 ? leader->Position() : leader->Position() + wayVector * distance;
    item.SetPosition(engine::Lerp(item.Position(), target, t));
    item.SetRotation(engine::Slerp(item.Rotation(), leader->Rotation(), t));
    // The next item follows this one's position as already moved in this step, so the
    // front-to-back order matters.
    leader = &item;
  }
}

void CollectibleStackHandler::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("stackList", stackList);
  a("isMexicanWaveOn", isMexicanWaveOn);
  a("initTransform", initTransform);
  a("smoothSpeed", smoothSpeed);
  a("stackObject", stackObject);
  a("CollectWay", CollectWay);
  a("mexicanWaveDelayRate", mexicanWaveDelayRate);
  a("distance", distance);
}
