/*
 * Gives UI tests a running engine with a real screen, so they can check both component state and
 * pointer behaviour. A test derives from UITest, builds a tree by passing a canvas's transform as
 * the parent of its elements, then queues pointer events and steps the engine so that they are
 * handled. Pointer positions are in screen pixels, while element positions and sizes are in canvas
 * units.
 */
#pragma once
// UI test world: a 2250 × 4872 screen (twice the 1125 × 2436 reference, so canvas units are two
// pixels), the input and event systems installed, and helpers to build canvases and buttons.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "tests/engine/render/engine_fixture.h"

namespace ui_test {

inline constexpr int kScreenW = 2250, kScreenH = 4872;

class UITest : public engine_test::EngineTest {
 protected:
  // Members initialise in declaration order, so the event system is installed before the current
  // input system is looked up and dereferenced. Component registration in the body comes before
  // any test body, which scene files holding UI components rely on.
  UITest()
      : EngineTest(std::filesystem::path(BOLT_SOURCE_DIR) / "tests/engine/ui/fixtures", kScreenW, kScreenH),
        events_(engine::EventSystem::Install(Eng())),
        input_(*engine::InputSystem::Current()) {
    engine::ui::RegisterComponents(Eng().Registry());
  }

  engine::Canvas* MakeCanvas(const std::string& name, int order = 0) {
    auto* go = World().CreateObject(name, nullptr, true);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(order);
    go->AddComponent<engine::CanvasScaler>();
    return canvas;
  }
  engine::GameObject* MakeElement(const std::string& name, engine::Transform* parent, engine::Vec2 anchored = {},
                                  engine::Vec2 size = {200, 100}) {
    auto* go = World().CreateObject(name, nullptr, true);
    // A null parent leaves the element outside any canvas, which is enough for tests that only
    // look at component state.
    if (parent) go->transform().SetParent(parent, false);
    go->rectTransform()->SetAnchoredPosition(anchored);
    go->rectTransform()->SetSizeDelta(size);
    return go;
  }
  /// A button with an image, counting its clicks.
  engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vec2 anchored = {},
                             int* clicks = nullptr) {
    auto* go = MakeElement(name, parent, anchored);
    go->AddComponent<engine::Image>();
    auto* b = go->AddComponent<engine::Button>();
    // The handler keeps the raw pointer, so the counter must outlive every click on the button.
    if (clicks) b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }
  void Down(float x, float y) { input_.Programmatic().PushPointerDown(x, y); }
  void Move(float x, float y) { input_.Programmatic().PushPointerMove(x, y); }
  void Up(float x, float y) { input_.Programmatic().PushPointerUp(x, y); }

  engine::EventSystem& events_;
  engine::InputSystem& input_;
};

}  // namespace ui_test
