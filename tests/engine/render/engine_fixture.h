#pragma once
// A fresh engine per test on the virtual clock (50 frames per second, so every frame is 0.02 s),
// without a preferences store, with a temporary data folder. Shared by the render, input, UI
// and audio tests.

#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine_test {

using TempFolder = bolt_test::TempFolder;

inline engine::EngineConfig Config(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir,
                                   int width = 1125, int height = 2436) {
  engine::EngineConfig c;
  c.virtualClock = true;
  c.targetFrameRate = 50;
  c.dataDir = dataDir;
  c.assetsDir = assetsDir;
  c.usePreferences = false;
  c.screenWidth = width;
  c.screenHeight = height;
  return c;
}

/// Collects log lines of at least a severity while alive.
class LogCapture {
 public:
  explicit LogCapture(engine::LogType minimum = engine::LogType::Warning) : minimum_(minimum) {
    engine::Log::SetConsoleEnabled(false);
    key_ = engine::Log::MessageReceived().Add([this](const std::string& text, const std::string&, engine::LogType type) {
      if (static_cast<int>(type) >= static_cast<int>(minimum_)) lines.push_back(text);
    });
  }
  ~LogCapture() {
    engine::Log::MessageReceived().Remove(key_);
    engine::Log::SetConsoleEnabled(true);
  }
  bool Contains(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  engine::LogType minimum_;
  engine::SubscriberKey key_;
};

/// An engine for one test, with the given assets folder (default: the render fixtures).
class EngineTest : public ::testing::Test {
 protected:
  explicit EngineTest(std::filesystem::path assets = std::filesystem::path(BOLT_SOURCE_DIR) / "tests/engine/render/fixtures",
                      int width = 1125, int height = 2436)
      : engine_(std::make_unique<engine::Engine>(Config(folder_.Path(), assets, width, height))) {}

  engine::Engine& Eng() { return *engine_; }
  engine::World& World() { return engine_->world(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step();
  }

  TempFolder folder_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace engine_test
