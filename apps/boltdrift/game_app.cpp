#include "game_app.h"

#include <cstdio>
#include <iostream>

#include "component_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/scene/scene_manager.h"
#include "wexosdk/wexo_base.h"

namespace boltdrift {

int RunGame(const GameOptions& o, const std::atomic<bool>* stop) {
  if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
    std::cerr << "boltdrift: cannot open log file " << o.logFile << "\n";
    return 2;
  }
  engine::EngineConfig cfg;
  cfg.assetsDir = ResolveAssetsDir(o.assetsDir);
  cfg.dataDir = o.dataDir;
  cfg.virtualClock = o.virtualTime;
  cfg.randomSeed = o.seed;
  engine::Engine eng(cfg);
  if (!o.collector.empty()) WexoSDK::WexoBase::SetBaseUrl(o.collector);
  InstallModules(eng);
  if (!o.script.empty()) {
    std::string err;
    auto source = engine::input::LoadInputScript(o.script, &err);
    if (!source) {
      std::cerr << "boltdrift: " << err << "\n";
      engine::Log::SetFile("");
      return 2;
    }
    engine::InputSystem::Install(eng).AddSource(std::move(source));
  }
  if (!o.headless) engine::Log::Info("No window backend in this build: running headless");

  std::string err;
  if (!eng.Scenes().LoadNow(o.scene, engine::LoadSceneMode::Single, &err)) {
    std::cerr << "boltdrift: " << err << "\n";
    engine::Log::SetFile("");
    return 2;
  }
  eng.ReportFocus(true);

  const bool longRun = o.virtualTime && (o.frames.value_or(0) > 600 || o.seconds.value_or(0) > 10);
  int64_t frames = 0;
  while (!eng.QuitRequested()) {
    if (stop && stop->load()) break;
    if (o.frames && frames >= *o.frames) break;
    if (o.seconds && eng.RealtimeNow() >= *o.seconds - 1e-9) break;
    eng.Step();
    ++frames;
    if (longRun && frames % 600 == 0)
      std::fprintf(stderr, "boltdrift: %lld frames, %.1f s\n", static_cast<long long>(frames), eng.RealtimeNow());
  }
  eng.Shutdown();
  engine::Log::Info("Quit after " + std::to_string(frames) + " frames, " + std::to_string(eng.RealtimeNow()) + " s");
  engine::Log::SetFile("");
  return 0;
}

}  // namespace boltdrift
