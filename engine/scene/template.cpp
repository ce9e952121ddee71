/*
 * Builds new object hierarchies from JSON, whether the source is a template's stored tree or a
 * live object serialized on the spot. Both routes meet in one helper, which builds the tree,
 * renames its root, places it in the current engine's world and only then activates it. A build
 * that throws is aborted and logged, and the caller gets nullptr.
 */
#include "engine/scene/template.h"

#include "engine/core/detail/world_access.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/detail/hierarchy.h"
#include "engine/scene/resources.h"

namespace engine {

void Template::Fields(FieldArchive&) {}

namespace {
GameObject* BuildAndPlace(const Json& root, const std::string& label, Transform* parent, std::vector<Object*> externals,
                          const std::function<void(GameObject&)>& beforeActivate = {}) {
  Engine& e = Engine::Current();
  detail::HierarchyBuilder b(e.world(), e.Registry(), &e.Assets(), label);
  b.externals = std::move(externals);
  GameObject* go = nullptr;
  // Only building is guarded; an exception thrown while placing or activating reaches the caller.
  try {
    go = b.Create(root, nullptr);
    b.Finish();
  } catch (const std::exception& ex) {
    b.Abort();
    Log::Error(std::string("Instantiate failed: ") + ex.what());
    return nullptr;
  }
  // Renamed before activation, so code run by it already sees the final name: "Crate" becomes
  // "Crate(Clone)".
  go->SetName(go->Name() + "(Clone)");
  if (beforeActivate) beforeActivate(*go);
  if (parent) go->transform().SetParent(parent, false);
  else detail::WorldAccess::AddRoot(e.world(), *go, e.world().ActiveScene());
  e.world().Activate(*go);
  return go;
}
}  // namespace

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
  return BuildAndPlace(tmpl.Root(), tmpl.Name().empty() ? std::string("template") : tmpl.Name(), parent, {});
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  detail::HierarchyWriter w(original);
  Json j = w.Write();
  // References to objects outside the copied hierarchy travel beside the JSON in `externals`,
  // which the builder needs to reconnect them.
  return BuildAndPlace(j, "copy of '" + original.Name() + "'", parent, std::move(w.externals));
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  detail::HierarchyWriter w(original);
  Json j = w.Write();
  return BuildAndPlace(j, "copy of '" + original.Name() + "'", nullptr, std::move(w.externals), [&](GameObject& go) {
    if (parent) go.transform().SetParent(parent, false);
    else detail::WorldAccess::AddRoot(Engine::Current().world(), go, Engine::Current().world().ActiveScene());
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
  });
}

}  // namespace engine
