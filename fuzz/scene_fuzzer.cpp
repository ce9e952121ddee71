// Scene files: the input is a scene's JSON, loaded by name as the game loads scenes (boards
// expanded, objects built, fields read, objects woken). Any outcome but a crash, a leak or a
// hang is fine; a load that fails must leave the engine usable for the next input.

#include "engine/scene/scene_manager.h"
#include "fuzz/harness_support.h"
#include "fuzz/level_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::LevelWorld w(true);
  w.scratch.Write("assets/scenes/Fuzz.json", fuzzing::Text(data, size));
  std::string err;
  if (w.eng->Scenes().LoadNow("Fuzz", engine::LoadSceneMode::Single, &err)) {
    w.eng->Step();  // one frame: first-frame and every-frame callbacks of what was built
  } else {
    fuzzing::Note(err);
  }
  // Back to nothing, so that inputs do not pile up.
  w.eng->Scenes().LoadNow("Empty", engine::LoadSceneMode::Single, &err);
  w.eng->world().FlushDestroyed();
  return 0;
}
