#pragma once
// Internal: what the two rotating poolers share: making the copies of a pool, handing out the
// next copy of a queue, the duplicate-tag warning and the placement of a spawned copy. No
// compatibility promise.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class Template;
}

namespace Qarv::Vantle::Utilities::detail {

/// The most copies one authored pool may hold; a larger authored size is a load error.
inline constexpr int32_t kMaxPoolSize = 10000;
/// The accepted range of an authored pool size or cap.
inline constexpr engine::FieldLimits<int32_t> kPoolSizeLimits{0, kMaxPoolSize};

/// Makes one copy of a pool's template under `parent`; nullptr when the copy cannot be made.
using CopyMaker = std::function<engine::GameObject*(engine::Transform& parent)>;
/// The copy maker of a template asset (nullptr makes nothing).
CopyMaker FromTemplate(const engine::Template* poolTemplate);
/// The copy maker of a scene object used as a template.
CopyMaker FromObject(const engine::GameObject& poolTemplate);

/// `count` switched-off copies under `parent`, each handed to `keep`; a count of 0 or less makes
/// none. A copy that cannot be made is logged once and ends the making, as does a raised quit
/// signal (the pool then holds what was made).
void MakeCopies(const CopyMaker& make, engine::Transform& parent, int32_t count, const std::string& poolTag,
                const std::function<void(engine::GameObject&)>& keep);

/// "<pooler>: \"<tag>\" Tag has already exists! Skipped." at warning level.
void WarnDuplicateTag(const engine::GameObject& pooler, const std::string& poolTag);

/// The front element of a rotating queue, moved to the back; elements destroyed from outside
/// are dropped on the way. nullptr when none is left.
template <class E>
E* TakeInRotation(std::deque<engine::Ref<E>>& queue) {
  while (!queue.empty() && !queue.front()) queue.pop_front();
  if (queue.empty()) return nullptr;
  // Rotated in place: popping the front and pushing the back would make and free the deque's
  // blocks as the queue walks through them, an allocation every few hand-outs.
  std::rotate(queue.begin(), queue.begin() + 1, queue.end());
  return queue.back().Get();
}

// Placements of a spawned copy (see the poolers' Spawn forms).
/// Under `parent` at its origin, facing the parent's forward direction.
void PlaceUnder(engine::Transform& t, engine::Transform& parent);
/// At `position` facing the parent's forward direction, then under `parent` in place.
void PlaceAtUnder(engine::Transform& t, engine::Vec3 position, engine::Transform& parent);
/// At `position` turned to `rotation`, then under `parent` in place.
void PlaceAtUnder(engine::Transform& t, engine::Vec3 position, engine::Quat rotation, engine::Transform& parent);

/// The Spawn forms on a handed-out element (a scene object or a component; nullptr passes
/// through untouched).
template <class E>
E* At(E* e, engine::Vec3 position) {
  if (e) e->transform().SetPosition(position);
  return e;
}
template <class E>
E* At(E* e, engine::Vec3 position, engine::Quat rotation) {
  if (e) e->transform().SetPositionAndRotation(position, rotation);
  return e;
}
template <class E>
E* Under(E* e, engine::Transform& parent) {
  if (e) PlaceUnder(e->transform(), parent);
  return e;
}
template <class E>
E* AtUnder(E* e, engine::Vec3 position, engine::Transform& parent) {
  if (e) PlaceAtUnder(e->transform(), position, parent);
  return e;
}
template <class E>
E* AtUnder(E* e, engine::Vec3 position, engine::Quat rotation, engine::Transform& parent) {
  if (e) PlaceAtUnder(e->transform(), position, rotation, parent);
  return e;
}

}  // namespace Qarv::Vantle::Utilities::detail
