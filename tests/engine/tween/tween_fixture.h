#pragma once
// An engine on the virtual clock at 64 frames per second: one frame is exactly 1/64 s, so
// times like 0.25 s are whole frames and float sums stay exact.

#include "tests/support/log_capture.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace tweentest {

inline constexpr int kFps = 64;
inline constexpr float kFrame = 1.0f / kFps;

/// Frames that make `seconds` (a whole number of frames in these tests).
inline int Frames(float seconds) { return static_cast<int>(seconds * kFps + 0.5f); }

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("bolt-tween-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = kFps;
    cfg.dataDir = dataDir;
    cfg.assetsDir = AssetsDir();
    cfg.usePreferences = false;
    eng = std::make_unique<engine::Engine>(cfg);
  }
  void TearDown() override {
    eng.reset();
    std::filesystem::remove_all(dataDir);
  }
  virtual std::filesystem::path AssetsDir() { return BOLT_ASSETS_DIR; }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng->Step();
  }
  void Seconds(float s) { Steps(Frames(s)); }
  engine::GameObject* Make(const std::string& name, bool rect = false) {
    return eng->world().CreateObject(name, nullptr, rect);
  }
  bool Logged(const std::string& needle) const { return capture_.Contains(needle); }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::Engine> eng;
  bolt_test::LogCapture capture_;
  std::vector<std::string>& logs = capture_.lines;
};

}  // namespace tweentest
