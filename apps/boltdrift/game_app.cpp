#include "game_app.h"

#include <cstdio>
#include <iostream>

#include "component_types.h"
#include "start_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/debug/debug_console.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/autoplay_player.h"
#include "game/autoplay/input_recorder.h"
#include "game/autoplay/level_progress.h"
#include "game/board/check_boards.h"
#include "qa/debug_console/debug_lines.h"
#include "wexosdk/wexo_base.h"
#include "window_frontend.h"

namespace boltdrift {

int RunGame(const GameOptions& o, const std::atomic<bool>* stop) {
  // A content check needs no engine, window or data folder.
  if (o.checkBoards) return game::board::CheckBoards(ResolveAssetsDir(o.assetsDir), std::cout);
  if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
    std::cerr << "boltdrift: cannot open log file " << o.logFile << "\n";
    return 2;
  }
  // The window comes before the engine so that its GL context outlives the renderer's objects.
  std::unique_ptr<WindowFrontend> window;
  if (!o.headless) {
    std::string err;
    WindowRequest request;
    request.allowVirtualDisplay = !o.screenshot.empty();  // a picture can be taken without a display
    if (o.windowSize) request.size = {o.windowSize->width, o.windowSize->height};
    window = OpenWindow(request, &err);
    if (!window) {
      engine::Log::Warning("No window, running headless: " + err);
    } else {
      auto [width, height] = window->DrawableSize();
      engine::Log::Info("Window " + std::to_string(width) + "x" + std::to_string(height) + " on the " +
                        window->VideoDriver() + " video driver");
    }
  }
  engine::EngineConfig cfg;
  cfg.assetsDir = ResolveAssetsDir(o.assetsDir);
  cfg.dataDir = o.dataDir;
  cfg.appName = "BoltDrift";
  cfg.virtualClock = o.virtualTime;
  cfg.randomSeed = o.seed;
  engine::Engine eng(cfg);
  if (!o.collector.empty()) WexoSDK::WexoBase::SetBaseUrl(o.collector);
  InstallModules(eng, o.refuseConsent ? partners::wexo_controller::ConsentAnswerPolicy::Refuse
                                      : partners::wexo_controller::ConsentAnswerPolicy::Accept);
  // Debug lines are checked before the game runs: one the console cannot take stops the run as a
  // bad option value does. The good ones run once the level is being played.
  qa::debug_console::DebugLines* debugLines = nullptr;
  if (!o.debugLines.empty()) {
    debugLines = &qa::debug_console::DebugLines::Install(eng, o.debugLines);
    if (std::string refused = debugLines->FirstRefusal(); !refused.empty()) {
      std::cerr << "boltdrift: --debug " << refused << "\n";
      engine::Log::SetFile("");
      return 2;
    }
  }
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
  // Levels are followed (a line each, a summary, the count to quit after) when they are counted
  // or played by the built-in player.
  game::autoplay::LevelProgress* progress = nullptr;
  if (o.levels || o.autoplay) progress = &eng.AddSubsystem<game::autoplay::LevelProgress>(std::cout, o.levels);
  if (o.autoplay) eng.AddSubsystem<game::autoplay::AutoplayPlayer>(progress);
  // Opened after the script is read, so that recording over the replayed file loses nothing.
  std::unique_ptr<game::autoplay::InputRecorder> recorder;
  if (!o.record.empty()) {
    std::string err;
    recorder = game::autoplay::InputRecorder::Open(o.record, engine::InputSystem::Install(eng), &err);
    if (!recorder) {
      std::cerr << "boltdrift: " << err << "\n";
      engine::Log::SetFile("");
      return 2;
    }
  }
  // The window's input, the renderer, the sound card and the debug console (F1); --console opens
  // the console at once.
  std::unique_ptr<WindowSession> session;
  if (window) session = window->Install(eng);
  if (o.console) {
    if (session && session->HasConsole()) engine::DebugConsole::Install(eng).SetOpen(true);
    else engine::Log::Warning("--console needs a window: the debug console stays closed");
  }

  std::string err;
  // A quit signal that stopped the load is a quit (exit 0 below), not a broken scene.
  if (!OpenStartScene(eng, o.scene, &err) && !(stop && stop->load())) {
    std::cerr << "boltdrift: " << err << "\n";
    engine::Log::SetFile("");
    return 2;
  }
  // Focus comes with the first frame: the analytics session it opens is made inside that frame
  // instead of holding it back.
  eng.ReportFocusAtNextFrame(true);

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
  int status = 0;
  if (!o.screenshot.empty()) {
    std::string shotError = "no window to take it from";
    if (session && session->SaveScreenshot(o.screenshot, &shotError)) {
      engine::Log::Info("Screenshot saved to " + o.screenshot.string());
    } else {
      std::cerr << "boltdrift: screenshot not saved: " << shotError << "\n";
      status = 1;
    }
  }
  if (debugLines) {
    if (!debugLines->Applied()) {
      std::cerr << "boltdrift: the --debug lines were not run: no level was being played before the run ended\n";
      status = 1;
    }
    for (const auto& failure : debugLines->Failures()) {
      std::cerr << "boltdrift: --debug " << failure << "\n";
      status = 1;
    }
  }
  if (progress) {
    progress->PrintSummary();
    if (progress->Failed()) {
      std::cerr << "boltdrift: " << progress->FailureText() << "\n";
      status = 1;
    } else if (progress->ShortOfTarget()) {
      std::cerr << "boltdrift: " << progress->Results().size() << " of " << *o.levels
                << " levels completed before the run ended\n";
      status = 1;
    }
  }
  eng.Shutdown();
  if (recorder) {
    std::string recordError;
    if (!recorder->Close(&recordError)) {
      std::cerr << "boltdrift: " << recordError << "\n";
      status = 1;
    }
  }
  engine::Log::Info("Quit after " + std::to_string(frames) + " frames, " + std::to_string(eng.RealtimeNow()) + " s");
  engine::Log::SetFile("");
  return status;
}

}  // namespace boltdrift
