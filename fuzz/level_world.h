#pragma once
// The engine the scene and template harnesses build into: scratch assets, physics, audio, UI,
// render and utility component types, and (for scenes) the board expander, plus an empty scene.

#include <memory>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/utilities/register_components.h"
#include "fuzz/harness_support.h"
#include "game/board/register.h"

namespace fuzzing {

struct LevelWorld {
  Scratch scratch;
  std::unique_ptr<engine::Engine> eng;
  explicit LevelWorld(bool expandBoards) {
    MakeAssets(scratch);
    eng = MakeEngine(scratch);
    engine::physics::Install(*eng);
    engine::audio::RegisterComponents(eng->Registry());
    engine::ui::RegisterComponents(eng->Registry());
    engine::render::RegisterComponents(eng->Registry());
    Qarv::Vantle::Utilities::RegisterComponents(eng->Registry());
    if (expandBoards) game::board::Install(*eng);
    scratch.Write("assets/scenes/Empty.json", R"({"objects": []})");
  }
};

}  // namespace fuzzing
