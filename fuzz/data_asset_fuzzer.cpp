// Data assets: the first byte picks the asset (see kAssets), the rest is its file. Each input
// is read by a fresh resource table, so assets it names (the game's own) load again too.

#include <filesystem>
#include <typeinfo>

#include "engine/physics/physics_settings.h"
#include "engine/render/material.h"
#include "engine/scene/resources.h"
#include "engine/tween/animation_curve.h"
#include "fuzz/harness_support.h"
#include "partners/olvanta/remote_settings_so.h"
#include "shell/game_configs_so.h"
#include "shell/game_settings_so.h"
#include "shell/scene_load_settings_so.h"
#include "wexosdk/wexo_settings_so.h"

namespace {
struct Kind {
  char key;
  const char* name;
  engine::AssetFactory make;
};
template <class T>
engine::AssetFactory Make() {
  return [] { return std::unique_ptr<engine::Asset>(std::make_unique<T>()); };
}
const Kind kAssets[] = {
    {'G', "GameSettings", Make<Qarv::Vantle::GameSettingsSO>()},
    {'S', "SceneLoadSettings", Make<SceneLoadSettingsSO>()},
    {'C', "GameConfigs", Make<Qarv::Vantle::GameConfigsSO>()},
    {'P', "PhysicsSettings", Make<engine::PhysicsSettings>()},
    {'W', "WexoSettings", Make<WexoSDK::WexoSettingsSO>()},
    {'O', "OlvantaRemoteSettings", Make<OlvantaSDK::RemoteSettingsSO>()},
    {'A', "FuzzCurve", Make<engine::AnimationCurveAsset>()},
    {'M', "FuzzMaterial", Make<engine::Material>()},
};

struct Folder {
  fuzzing::Scratch scratch;
  std::filesystem::path resources;
  Folder() {
    resources = scratch.Path() / "resources";
    std::filesystem::create_directories(resources);
    fuzzing::Quiet();
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(BOLT_ASSETS_DIR) / "resources"))
      std::filesystem::create_symlink(e.path(), resources / e.path().filename());
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder f;
  if (size == 0) return 0;
  const Kind* kind = nullptr;
  for (const Kind& k : kAssets)
    if (k.key == static_cast<char>(data[0])) kind = &k;
  if (!kind) return 0;
  std::filesystem::path file = f.resources / (std::string(kind->name) + ".json");
  std::filesystem::remove(file);
  f.scratch.Write("resources/" + file.filename().string(), fuzzing::Text(data + 1, size - 1));
  engine::Resources table(f.resources);
  table.LoadAsset(kind->name, "", kind->make);
  // Put the game's own file back for the assets that other assets name.
  std::filesystem::remove(file);
  std::filesystem::path own = std::filesystem::path(BOLT_ASSETS_DIR) / "resources" / file.filename();
  if (std::filesystem::exists(own)) std::filesystem::create_symlink(own, file);
  return 0;
}
