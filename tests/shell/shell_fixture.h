#pragma once
// A game-shell world for tests: an engine on the virtual clock (60 frames per second, the game's
// target) with the game's assets or a test's own, a fresh data folder, the shell, analytics and
// publisher component types registered, captured log lines, and the process-wide state of the
// level lifecycle and the SDK stand-ins reset around each test.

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
#include "engine/ui/ui.h"
#include "framework/analytics/detail/wexo_seam.h"
#include "framework/analytics/register_components.h"
#include "partners/olvanta/olvanta.h"
#include "partners/olvanta/olvanta_ui.h"
#include "partners/olvanta/register_components.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "shell/register_components.h"

namespace shell_test {

/// A folder under the system's temporary directory, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("bolt-shell-test-" + std::to_string(rd()) + std::to_string(rd()));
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

inline void ResetProcessState() {
  using Qarv::Vantle::SceneManagement::GameManager;
  using Qarv::Vantle::SceneManagement::LevelManager;
  LevelManager::IsLevelPlaying = false;
  LevelManager::LevelStart.Clear();
  LevelManager::LevelComplete.Clear();
  LevelManager::LevelFail.Clear();
  GameManager::OnGameSceneLoaded.Clear();
  OlvantaSDK::Olvanta::ClearSent();
  OlvantaSDK::OlvantaUI::isSDKReady = false;
  Qarv::Vantle::Analytics::pending::Wexo::Reset();
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    engine::Log::SetConsoleEnabled(false);
    logKey_ = engine::Log::MessageReceived().Add([this](const std::string& text, const std::string& context, engine::LogType type) {
      logs.push_back({type, text, context, engine::Time::GameTime()});
    });
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 60;
    cfg.dataDir = data_.Path();
    cfg.assetsDir = AssetsDir();
    eng = std::make_unique<engine::Engine>(cfg);
    engine::ui::RegisterComponents(eng->Registry());
    shell::RegisterComponents(eng->Registry());
    Qarv::Vantle::Analytics::RegisterComponents(eng->Registry());
    OlvantaSDK::RegisterComponents(eng->Registry());
  }
  void TearDown() override {
    eng.reset();
    engine::Log::MessageReceived().Remove(logKey_);
    engine::Log::SetConsoleEnabled(true);
    ResetProcessState();
  }

  /// Where the engine finds scenes and resources; the game's own by default.
  virtual std::filesystem::path AssetsDir() const { return BOLT_ASSETS_DIR; }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng->Step();
  }
  /// A new active object holding a fresh T.
  template <class T>
  T* Make(const std::string& name) {
    return eng->world().CreateObject(name)->AddComponent<T>();
  }

  struct Line {
    engine::LogType type;
    std::string text;
    std::string context;
    float gameTime;
  };
  /// The captured lines containing `needle`.
  std::vector<Line> LinesWith(const std::string& needle) const {
    std::vector<Line> out;
    for (const auto& l : logs)
      if (l.text.find(needle) != std::string::npos) out.push_back(l);
    return out;
  }
  bool Logged(const std::string& needle) const { return !LinesWith(needle).empty(); }

  std::vector<Line> logs;
  const std::filesystem::path& DataDir() const { return data_.Path(); }
  std::unique_ptr<engine::Engine> eng;

 private:
  TempFolder data_;
  engine::SubscriberKey logKey_;
};

}  // namespace shell_test
