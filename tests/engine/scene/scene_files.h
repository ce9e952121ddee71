#pragma once
// A test engine on the virtual clock over fresh assets and data folders (with empty scenes/ and
// resources/ folders), whose scene and resource files a test writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "tests/support/temp_folder.h"

namespace scene_test {

class SceneFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets.Path() / "scenes");
    std::filesystem::create_directories(assets.Path() / "resources");
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.dataDir = data.Path();
    cfg.assetsDir = assets.Path();
    cfg.usePreferences = false;
    eng = std::make_unique<engine::Engine>(cfg);
  }
  void TearDown() override { eng.reset(); }
  /// Writes `text` to the file `rel` under the assets folder.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(assets.Path() / rel, std::ios::binary) << text;
  }

  bolt_test::TempFolder assets{"bolt-scene-assets-"}, data{"bolt-scene-data-"};
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace scene_test
