// Scene files: the input is a scene's JSON, loaded by name as the game loads scenes (boards
// expanded, objects built, fields read, objects woken). Any outcome but a crash, a leak or a
// hang is fine; a load that fails must leave the engine usable for the next input.

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "framework/utilities/register_components.h"
#include "fuzz/harness_support.h"
#include "game/board/register.h"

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
    game::board::Install(*eng);
    scratch.Write("assets/scenes/Empty.json", R"({"objects": []})");
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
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
