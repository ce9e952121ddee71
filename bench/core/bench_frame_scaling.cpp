// How a frame's cost grows with the number of objects: the same kind of scene at 1x, 2x and 4x
// its objects, measured one after another in the same run, and the ratios of the three.
//
// The scene holds, per unit, what a level holds per piece: a 3D object turning every frame with
// a box collider and a kinematic body, and a HUD element (image with a text label) under one
// canvas; each frame one pop-up element grows (a scale change, as the combo pop-up does) and
// every tenth frame a label's text changes. UI, input and physics are installed. Linear growth
// is the target: ratios at most 2 and 4.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/scaling.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

class Turner : public engine::Component {
 public:
  void Update() override { transform().Rotate({0, 1, 0}); }
};

/// Grows one element's scale in a loop, and changes one label's text every tenth frame.
class PopUp : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  engine::Text* label = nullptr;
  void Update() override {
    phase_ = phase_ >= 1 ? 0 : phase_ + 1.0f / 30;
    target->SetLocalScale({phase_, phase_, 1});
    if (++frames_ % 10 == 0) label->SetText("x " + std::to_string(frames_ / 10 % 100));
  }

 private:
  float phase_ = 0;
  int frames_ = 0;
};

/// Builds a scene of `units` units and returns the CPU microseconds per steady frame: the
/// median over blocks of frames that each hold whole cycles of the scene's work (six frames
/// hold five physics steps, ten frames one text change).
double FrameCost(int units, int blocks, int framesPerBlock) {
  engine::EngineConfig cfg;
  cfg.virtualClock = true;
  cfg.usePreferences = false;
  cfg.dataDir = std::filesystem::temp_directory_path() / "bolt-bench-scaling";
  engine::Engine e(cfg);
  engine::EventSystem::Install(e);
  engine::PhysicsWorld::Ensure(e);
  engine::World& w = e.world();
  engine::GameObject* canvas = w.CreateObject("Canvas", nullptr, true);
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  engine::Text* firstLabel = nullptr;
  for (int i = 0; i < units; ++i) {
    engine::GameObject* piece = w.CreateObject("piece");
    piece->transform().SetPosition({static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2});
    piece->AddComponent<engine::BoxCollider>();
    piece->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    piece->AddComponent<Turner>();
    engine::GameObject* hud = w.CreateObject("hud", nullptr, true);
    hud->transform().SetParent(&canvas->transform(), false);
    hud->rectTransform()->SetAnchoredPosition({static_cast<float>(i % 10) * 100 - 500, static_cast<float>(i / 10) * 60 - 1000});
    hud->rectTransform()->SetSizeDelta({90, 50});
    hud->AddComponent<engine::Image>();
    engine::GameObject* label = w.CreateObject("label", nullptr, true);
    label->transform().SetParent(&hud->transform(), false);
    auto* text = label->AddComponent<engine::Text>();
    text->SetText(std::to_string(i));
    if (!firstLabel) firstLabel = text;
  }
  engine::GameObject* pop = w.CreateObject("popUp", nullptr, true);
  pop->transform().SetParent(&canvas->transform(), false);
  pop->AddComponent<engine::Image>();
  auto* driver = w.CreateObject("driver")->AddComponent<PopUp>();
  driver->target = &pop->transform();
  driver->label = firstLabel;
  for (int i = 0; i < 60; ++i) e.Step();  // settled: every start and first layout done
  return bolt_bench::MedianBlockMicros(blocks, framesPerBlock, [&e] { e.Step(); });
}

void BM_FrameScaling(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  constexpr int kUnits = 100, kBlocks = 11, kFramesPerBlock = 300;
  bolt_bench::MeasureScaling(state, "us", kUnits,
                             [](int units) { return FrameCost(units, kBlocks, kFramesPerBlock); });
  state.SetLabel(std::to_string(kUnits) + " units at 1x; target: ratio_2x <= 2, ratio_4x <= 4");
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_FrameScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
