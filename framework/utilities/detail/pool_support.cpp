/*
 * Builds the copies that fill a pool and positions copies handed out of it. A CopyMaker hides
 * whether the template is an asset or a scene object, so MakeCopies treats both alike and passes
 * each finished copy to the caller's keep function. The placement functions differ in whether the
 * pose is set before or after parenting.
 */
#include "framework/utilities/detail/pool_support.h"

#include "engine/core/log.h"
#include "engine/core/stop_signal.h"
#include "engine/scene/template.h"

namespace Qarv::Vantle::Utilities::detail {

CopyMaker FromTemplate(const engine::Template* poolTemplate) {
  // Only the pointer is captured, so the template must outlive the maker.
  return [poolTemplate](engine::Transform& parent) -> engine::GameObject* {
    return poolTemplate ? engine::Instantiate(*poolTemplate, &parent) : nullptr;
  };
}

CopyMaker FromObject(const engine::GameObject& poolTemplate) {
  // The checked reference makes the maker return nullptr once the source object is destroyed.
  engine::Ref<const engine::GameObject> source(&poolTemplate);
  return [source](engine::Transform& parent) -> engine::GameObject* {
    return source ? engine::Instantiate(*source, &parent) : nullptr;
  };
}

void MakeCopies(const CopyMaker& make, engine::Transform& parent, int32_t count, const std::string& poolTag,
                const std::function<void(engine::GameObject&)>& keep) {
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject* copy = make(parent);
    if (!copy) {
      // Here i equals the copies already kept: a failure at i = 2 with count 5 reports 2 of 5.
      engine::Log::Error("Pool \"" + poolTag + "\": its template cannot be copied; the pool holds " + std::to_string(i) +
                         " of " + std::to_string(count) + " copies");
      return;
    }
    copy->SetActive(false);
    keep(*copy);
    // Tested after keep, so the copy just made stays in the pool and is counted by i + 1.
    if (engine::StopSignal::Raised()) {
      engine::Log::Warning("Pool \"" + poolTag + "\": filling stopped by a quit signal at " + std::to_string(i + 1) + " of " +
                           std::to_string(count) + " copies");
      return;
    }
  }
}

void WarnDuplicateTag(const engine::GameObject& pooler, const std::string& poolTag) {
  engine::Log::Warning(pooler.Name() + ": \"" + poolTag + "\" Tag has already exists! Skipped.");
}

namespace {
// Facing a direction the way a forward-vector assignment does: up stays the world's up.
void Face(engine::Transform& t, engine::Vec3 forward) { t.SetRotation(engine::Quat::LookRotation(forward)); }
}  // namespace

void PlaceUnder(engine::Transform& t, engine::Transform& parent) {
  t.SetParent(&parent, true);
  // Set after parenting, because a local position is relative to the current parent.
  t.SetLocalPosition({0, 0, 0});
  Face(t, parent.Forward());
}

void PlaceAtUnder(engine::Transform& t, engine::Vec3 position, engine::Transform& parent) {
  t.SetPosition(position);
  Face(t, parent.Forward());
  // Passing true keeps the world pose set above while the parent changes.
  t.SetParent(&parent, true);
}

void PlaceAtUnder(engine::Transform& t, engine::Vec3 position, engine::Quat rotation, engine::Transform& parent) {
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetParent(&parent, true);
}

}  // namespace Qarv::Vantle::Utilities::detail
