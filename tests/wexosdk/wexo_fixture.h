#pragma once
// A fresh SDK context for each test: an engine on the virtual clock with the game's assets, an
// empty data folder (so an empty preferences store), no responses, no session.

#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "wexosdk/wexo_base.h"

namespace wexo_test {

using TempFolder = bolt_test::TempFolder;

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
