// Templates: the input is a template's JSON, instantiated into an empty scene (templates it
// places by name are the game's own). Any outcome but a crash, a leak or a hang is fine.

#include <nlohmann/json.hpp>

#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "fuzz/harness_support.h"
#include "fuzz/level_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::LevelWorld w(false);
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
