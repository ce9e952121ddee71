#pragma once
// The game-shell world of the UI tests, with the level scenes' component types and the UI event
// system, and the shared level UI template built from its authored file (optionally edited
// first, to take a child out or switch a canvas off).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_layout.h"
#include "framework/utilities/register_components.h"
#include "qa/debug_console/debug_console_controller.h"
#include "shell/ui/register_components.h"
#include "shell/ui/ui_manager.h"
#include "tests/shell/shell_fixture.h"

namespace ui_test {

class UiTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    engine::render::RegisterComponents(eng->Registry());
    Qarv::Vantle::Utilities::RegisterComponents(eng->Registry());
    Qarv::Vantle::UI::RegisterComponents(eng->Registry());
    eng->Registry().Add<DebugConsoleController>("DebugConsoleController");  // named by the level systems
    engine::EventSystem::Install(*eng);
  }

  /// The authored level UI template's JSON.
  static engine::Json LevelUiJson() {
    std::ifstream in(std::string(BOLT_ASSETS_DIR) + "/templates/LevelUI.json");
    return engine::Json::parse(in);
  }
  /// The object named `name` anywhere in a template's JSON (nullptr when absent).
  static engine::Json* Find(engine::Json& node, const std::string& name) {
    if (node.value("name", std::string()) == name) return &node;
    if (node.contains("children"))
      for (auto& child : node["children"])
        if (engine::Json* hit = Find(child, name)) return hit;
    return nullptr;
  }
  /// Builds the level UI (after `edit` changed its JSON) at the scene root; its UI manager
  /// initialises the panels as it is created.
  Qarv::Vantle::UI::UIManager* BuildLevelUi(const std::function<void(engine::Json&)>& edit = {}) {
    engine::Json root = LevelUiJson();
    if (edit) edit(root);
    auto tmpl = std::make_unique<engine::Template>();
    tmpl->SetRoot(root);
    auto* added = static_cast<engine::Template*>(eng->Assets().Add("TestLevelUI" + std::to_string(++built_), std::move(tmpl)));
    engine::GameObject* go = engine::Instantiate(*added);
    return go ? go->GetComponent<Qarv::Vantle::UI::UIManager>() : nullptr;
  }

  /// A tap at the centre of `t`'s rectangle through the input source, and the frames it takes to
  /// arrive (the input system must be installed).
  void Tap(const engine::Transform& t) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&t);
    ASSERT_NE(rect, nullptr);
    const engine::Vec2 at = engine::ui::GetWorldRect(*rect).center();
    engine::InputSystem::Current()->Programmatic().PushTap(at.x, at.y);
    Steps(3);
  }

 private:
  int built_ = 0;
};

}  // namespace ui_test
