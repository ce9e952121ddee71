#pragma once
// A small world for the utilities tests: an engine on the virtual clock (50 frames per second),
// a fresh data folder, the render and UI component types registered, captured log lines, and
// templates made in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "framework/utilities/register_components.h"

namespace utilities_test {

class UtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    data_ = std::filesystem::temp_directory_path() / ("bolt-utilities-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(data_);
    engine::Log::SetConsoleEnabled(false);
    logKey_ = engine::Log::MessageReceived().Add([this](const std::string& text, const std::string& context, engine::LogType type) {
      logs.push_back({type, text, context});
    });
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;
    cfg.dataDir = data_;
    cfg.assetsDir = BOLT_ASSETS_DIR;
    cfg.usePreferences = false;
    eng = std::make_unique<engine::Engine>(cfg);
    engine::render::RegisterComponents(eng->Registry());
    engine::ui::RegisterComponents(eng->Registry());
    Qarv::Vantle::Utilities::RegisterComponents(eng->Registry());
  }
  void TearDown() override {
    eng.reset();
    engine::Log::MessageReceived().Remove(logKey_);
    engine::Log::SetConsoleEnabled(true);
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng->Step();
  }
  /// A template asset named `name` whose root object is `root` (scene-file JSON).
  engine::Template* AddTemplate(const std::string& name, engine::Json root) {
    auto t = std::make_unique<engine::Template>();
    t->SetRoot(std::move(root));
    return static_cast<engine::Template*>(eng->Assets().Add(name, std::move(t)));
  }
  /// A new object whose component T is created switched off, so authored fields can be set
  /// before its creation callbacks run; call Activate() on the result's object afterwards.
  template <class T>
  T* MakeDormant(const std::string& name) {
    engine::GameObject* go = eng->world().CreateObject(name);
    go->SetActive(false);
    return go->AddComponent<T>();
  }

  struct Line {
    engine::LogType type;
    std::string text;
    std::string context;
  };
  std::vector<Line> LinesWith(const std::string& needle) const {
    std::vector<Line> out;
    for (const auto& l : logs)
      if (l.text.find(needle) != std::string::npos) out.push_back(l);
    return out;
  }

  std::vector<Line> logs;
  std::unique_ptr<engine::Engine> eng;

 private:
  std::filesystem::path data_;
  engine::SubscriberKey logKey_;
};

}  // namespace utilities_test
