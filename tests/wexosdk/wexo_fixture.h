#pragma once
// A fresh SDK context for each test: an engine on the virtual clock with the game's assets, an
// empty data folder (so an empty preferences store), no responses, no session.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "wexosdk/wexo_base.h"

namespace wexo_test {

/// A folder under the system's temporary directory, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("wexosdk-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline engine::EngineConfig TestEngineConfig(const std::filesystem::path& dataDir) {
  engine::EngineConfig config;
  config.assetsDir = BOLT_ASSETS_DIR;
  config.dataDir = dataDir;
  config.virtualClock = true;
  return config;
}

class WexoFixture : public ::testing::Test {
 protected:
  void SetUp() override { WexoSDK::WexoBase::Reset(); }
  void TearDown() override { WexoSDK::WexoBase::Reset(); }

  TempFolder folder_;
  engine::Engine engine_{TestEngineConfig(folder_.Path())};
};

}  // namespace wexo_test
