// Cost of the per-frame render-data and UI work: camera conversions (the touch input converts
// every frame), the UI ray cast and a whole event-system frame as the number of UI elements
// grows, and particle simulation.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_raycast.h"

namespace {

// Times four per-frame jobs. Each benchmark builds its own engine with MakeEngine, fills that
// engine's world, then repeats one small piece of work in the timed loop, so set-up stays out of
// the figures. The two UI benchmarks share BuildHud and take the image count as their argument,
// which shows how cost grows with the HUD. The engine is held by a local pointer and ends with the
// benchmark, so no world carries over to the next run.
std::unique_ptr<engine::Engine> MakeEngine() {
  engine::EngineConfig cfg;
  cfg.virtualClock = true;
  cfg.usePreferences = false;
  cfg.dataDir = std::filesystem::temp_directory_path() / "bolt-bench-render";
  engine::Log::SetConsoleEnabled(false);
  return std::make_unique<engine::Engine>(cfg);
}

// A canvas holding `count` images in a grid of panels three levels deep, like a level's HUD.
void BuildHud(engine::Engine& e, int count) {
  auto* canvasGo = e.world().CreateObject("Canvas", nullptr, true);
  canvasGo->AddComponent<engine::Canvas>();
  canvasGo->AddComponent<engine::CanvasScaler>();
  for (int i = 0; i < count; ++i) {
    auto* panel = e.world().CreateObject("Panel", nullptr, true);
    panel->transform().SetParent(&canvasGo->transform(), false);
    // Ten panels make a row, 100 apart, with rows 60 apart: i = 23 gives x = 3 * 100 - 450 = -150
    // and y = 2 * 60 - 1000 = -880.
    panel->rectTransform()->SetAnchoredPosition({static_cast<float>((i % 10) * 100 - 450), static_cast<float>((i / 10) * 60 - 1000)});
    auto* icon = e.world().CreateObject("Icon", nullptr, true);
    icon->transform().SetParent(&panel->transform(), false);
    icon->rectTransform()->SetSizeDelta({80, 40});
    icon->AddComponent<engine::Image>();
  }
}

void BM_CameraWorldToScreenAndRay(benchmark::State& state) {
  auto e = MakeEngine();
  auto* go = e->world().CreateObject("Camera");
  go->transform().SetPosition({0, 12, -8});
  go->transform().SetEulerAngles({55, 0, 0});
  auto* cam = go->AddComponent<engine::Camera>();
  float x = 0;
  for (auto _ : state) {
    engine::Vec3 s = cam->WorldToScreenPoint({x, 0, 1});
    // The projected point feeds the inverse conversion, so one counted item is a full round trip.
    engine::Ray r = cam->ScreenPointToRay(s);
    benchmark::DoNotOptimize(r);
    x += 0.001f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CameraWorldToScreenAndRay);

void BM_UIRaycast(benchmark::State& state) {
  auto e = MakeEngine();
  BuildHud(*e, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::ui::RaycastAll({562, 1218}));
  state.counters["graphics"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_UIRaycast)->Arg(10)->Arg(100)->Arg(500);

void BM_EventSystemFrame(benchmark::State& state) {
  auto e = MakeEngine();
  engine::EventSystem::Install(*e);
  BuildHud(*e, static_cast<int>(state.range(0)));
  auto& input = *engine::InputSystem::Current();
  float x = 100;
  for (auto _ : state) {
    input.Programmatic().PushPointerMove(x, 1218);
    // Sweeps x from 100 in steps of 7 up to 1003, then starts again, so the pointer has moved
    // before every step and the pattern repeats after 130 frames.
    x = x > 1000 ? 100 : x + 7;
    e->Step();
  }
  state.counters["graphics"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_EventSystemFrame)->Arg(10)->Arg(100)->Arg(500);

void BM_ParticleSimulate(benchmark::State& state) {
  auto e = MakeEngine();
  auto* fx = e->world().CreateObject("Effect")->AddComponent<engine::ParticleEffect>();
  fx->SetMaxParticles(100000);
  // At 0.016 s a step, a lifetime of 1e9 s keeps particles from expiring during the run, so the
  // item count below can assume a constant number.
  fx->SetStartLifetime(1e9f);
  fx->Emit(static_cast<int>(state.range(0)));
  for (auto _ : state) fx->Simulate(0.016f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleSimulate)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
