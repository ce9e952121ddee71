#pragma once
// A fresh engine per test on the virtual clock (50 frames per second: frames and physics steps
// are both 0.02 s) over the repository's assets, with physics, render and animation component
// types and the template components registered.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "game/templates/register_components.h"
#include "tests/engine/render/engine_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace templates_test {

class TemplatesTest : public ::testing::Test {
 protected:
  TemplatesTest() {
    eng_ = std::make_unique<engine::Engine>(engine_test::Config(folder_.Path(), BOLT_ASSETS_DIR));
    engine::physics::Install(*eng_);
    engine::render::RegisterComponents(eng_->Registry());
    engine::animation::RegisterComponents(eng_->Registry());
    game::templates::RegisterComponents(eng_->Registry());
  }

  engine::Engine& Eng() { return *eng_; }
  engine::World& World() { return eng_->world(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng_->Step();
  }
  /// Builds `root` (scene-file JSON of one object) through a template, as a scene would.
  engine::GameObject* Build(engine::Json root) {
    auto t = std::make_unique<engine::Template>();
    t->SetRoot(std::move(root));
    auto* tmpl = static_cast<engine::Template*>(eng_->Assets().Add("Built" + std::to_string(++built_), std::move(t)));
    return engine::Instantiate(*tmpl);
  }

  bolt_test::TempFolder folder_;
  std::unique_ptr<engine::Engine> eng_;
  int built_ = 0;
};

}  // namespace templates_test
