#pragma once
// A fresh SDK context for each test: an empty preferences store, an empty data folder, no
// responses, no session.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/storage/file_store.h"
#include "engine/storage/files.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/preferences_store.h"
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

class WexoFixture : public ::testing::Test {
 protected:
  void SetUp() override { WexoSDK::WexoBase::Reset(); }
  void TearDown() override { WexoSDK::WexoBase::Reset(); }

  TempFolder folder_;
  engine::PreferencesStore prefs_{""};  // in memory: fresh for every test
  engine::FileStore files_{folder_.Path()};
  engine::PlayerPrefs::Binding prefsBinding_{prefs_};
  engine::Files::Binding filesBinding_{files_};
};

}  // namespace wexo_test
