// Templates: the input is a template's JSON, instantiated into an empty scene (templates it
// places by name are the game's own). Any outcome but a crash, a leak or a hang is fine.

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "framework/utilities/register_components.h"
#include "fuzz/harness_support.h"

namespace {
struct World {
  fuzzing::Scratch scratch;
  std::unique_ptr<engine::Engine> eng;
  World() {
    fuzzing::MakeAssets(scratch);
    eng = fuzzing::MakeEngine(scratch);
    engine::physics::Install(*eng);
    engine::audio::RegisterComponents(eng->Registry());
    engine::ui::RegisterComponents(eng->Registry());
    engine::render::RegisterComponents(eng->Registry());
    Qarv::Vantle::Utilities::RegisterComponents(eng->Registry());
    scratch.Write("assets/scenes/Empty.json", R"({"objects": []})");
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  std::string err;
  if (!w.eng->Scenes().LoadNow("Empty", engine::LoadSceneMode::Single, &err)) return 0;
  auto root = nlohmann::json::parse(fuzzing::Text(data, size), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return 0;
  engine::Template tmpl;
  tmpl.SetName("Fuzz");
  tmpl.SetRoot(std::move(root));
  if (engine::GameObject* copy = engine::Instantiate(tmpl)) {
    // A copy of the copy goes through the writer and back through the builder.
    engine::Instantiate(*copy);
    w.eng->Step();
  }
  w.eng->Scenes().LoadNow("Empty", engine::LoadSceneMode::Single, &err);
  w.eng->world().FlushDestroyed();
  return 0;
}
