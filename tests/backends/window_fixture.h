#pragma once
// A real window on SDL's offscreen driver (Mesa llvmpipe, no X server) with a fresh engine on
// the virtual clock, the window system and the GL renderer plugged in. Tests skip, naming the
// reason, when the machine cannot make a GL 3.3 context at all.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/gl/gl_renderer.h"
#include "backends/sdl/window.h"
#include "backends/sdl/window_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/support/temp_folder.h"

namespace backends_test {

class WindowFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200, kHeight = 400;

  void SetUp() override {
    std::string error;
    backends::sdl::WindowOptions options;
    options.size = {kWidth, kHeight};
    options.resizable = false;
    window_ = backends::sdl::Window::Create(options, &error);
    if (!window_) GTEST_SKIP() << "no offscreen GL 3.3 context on this machine: " << error;
    engine::EngineConfig c;
    c.virtualClock = true;
    c.dataDir = data_.Path();
    c.assetsDir = BOLT_ASSETS_DIR;
    c.usePreferences = false;
    engine_ = std::make_unique<engine::Engine>(c);
    windowSystem_ = &backends::sdl::WindowSystem::Install(*engine_, *window_);
    renderer_ = &engine_->AddSubsystem<backends::gl::GlRenderer>(nullptr);
  }
  void TearDown() override {
    engine_.reset();  // the renderer's GL objects go while the context is still there
    window_.reset();
  }

  engine::World& world() { return engine_->world(); }

  bolt_test::TempFolder data_{"bolt-backends-"};
  std::unique_ptr<backends::sdl::Window> window_;
  std::unique_ptr<engine::Engine> engine_;
  backends::sdl::WindowSystem* windowSystem_ = nullptr;
  backends::gl::GlRenderer* renderer_ = nullptr;
};

/// Channel-wise closeness, for colours read back from 8-bit pixels.
inline bool Near(engine::Color a, engine::Color b, float tolerance = 0.02f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(engine::Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace backends_test
