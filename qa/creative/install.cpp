#include "qa/creative/install.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "qa/creative/register_components.h"

namespace Qarv::Vantle::CreativeBuild {
namespace {

bool IsTemplate(const engine::Json& entry, const char* name) {
  if (!entry.is_object()) return false;
  auto it = entry.find("template");
  return it != entry.end() && it->is_string() && it->get<std::string>() == name;
}

// The toggle goes with the scene rather than inside the shared level UI template, so that
// everything that builds the level UI without these tools keeps working.
void AddToggle(engine::Json& scene) {
  if (!scene.is_object()) return;
  auto objects = scene.find("objects");
  if (objects == scene.end() || !objects->is_array()) return;
  for (const auto& entry : *objects)
    if (IsTemplate(entry, kToggleTemplate)) return;  // authored by hand already
  for (auto it = objects->begin(); it != objects->end(); ++it) {
    if (!IsTemplate(*it, kLevelUiTemplate)) continue;
    objects->insert(it + 1, engine::Json{{"template", kToggleTemplate}});
    return;
  }
}

}  // namespace

void Install(engine::Engine& engine) {
  RegisterComponents(engine.Registry());
  engine.Scenes().AddExpander(AddToggle);
}

}  // namespace Qarv::Vantle::CreativeBuild
