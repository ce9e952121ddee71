// The last stretch of start-up: both SDK waits under one budget, the minimum delay, then the
// journey reporter and the first level scene.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "framework/analytics/analytics_manager.h"
#include "partners/social/social.h"
#include "qa/qa_panel/register_components.h"
#include "shell/game_manager.h"
#include "tests/shell/shell_fixture.h"

namespace {

using OlvantaSDK::OlvantaUI;
using Qarv::Vantle::Analytics::AnalyticsManager;
using WexoSDK::Wexo;
using Qarv::Vantle::SceneManagement::GameManager;
using shell_test::ShellTest;

constexpr float kFrame = 1.0f / 60;

/// The game's assets without the studio SDK's settings: with no application id the SDK never
/// starts (so no request leaves the test), and Init shows as the line "(Wexo) APP ID empty".
class NoAppIdAssets {
 public:
  NoAppIdAssets() {
    std::filesystem::copy(BOLT_ASSETS_DIR, folder_.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder_.Path() / "resources" / "WexoSettings.json");
  }
  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  shell_test::TempFolder folder_;
};

class StartupTest : public ShellTest {
 protected:
  std::filesystem::path AssetsDir() const override { return assets_.Path(); }
  void SetUp() override {
    ShellTest::SetUp();
    Make<GameManager>("GameManager");
    engine::SceneManager::SceneLoaded().Add([this](const std::string& name) {
      loadedScene = name;
      loadedAt = engine::Time::GameTime();
    });
  }
  /// Game time of the level-scene request, or -1 when none was made.
  float RequestedAt() const {
    auto lines = LinesWith("GameManager: loading level 1 scene Tutorial1");
    return lines.empty() ? -1 : lines[0].gameTime;
  }
  /// Game time of the studio SDK's Init, or -1 when it was not called.
  float InitAt() const {
    auto lines = LinesWith("(Wexo) APP ID empty");
    return lines.empty() ? -1 : lines[0].gameTime;
  }
  /// Game time at which the facade saw the studio SDK initialised (or gave up on it).
  float StudioWaitEndedAt() const {
    auto lines = LinesWith("AnalyticsManager: Wexo ");
    return lines.empty() ? -1 : lines[0].gameTime;
  }
  NoAppIdAssets assets_;
  std::string loadedScene;
  float loadedAt = -1;
};

// Game time at which a single-precision budget of 999 s, less one frame time per waiting frame,
// first falls below 0.
float FloatBudgetSpentAt() {
  const float frame = static_cast<float>(1.0 / 60.0);
  float budget = 999.0f;
  int frames = 0;
  while (budget >= 0) {
    budget -= frame;
    ++frames;
  }
  return static_cast<float>(frames) / 60.0f;
}

TEST_F(StartupTest, BothSdksReadyAtOnceStillWaitsTwoSecondsAndAFrame) {
  AddStudioSdk(true);
  Make<OlvantaUI>("OlvantaSDK");
  Make<AnalyticsManager>("AnalyticsManager");
  Steps(2 * 60 + 10);
  EXPECT_NEAR(StudioWaitEndedAt(), kFrame, 1e-4f) << "both waits pass on the first frame";
  EXPECT_TRUE(Logged("AnalyticsManager: Wexo initialised"));
  const float requested = RequestedAt();
  ASSERT_GE(requested, 0) << "no level scene was requested";
  EXPECT_GE(requested, 2.0f + kFrame - 1e-4f);
  EXPECT_LE(requested, 2.0f + 3 * kFrame);
  EXPECT_EQ(loadedScene, "Tutorial1");
  EXPECT_TRUE(Logged("AnalyticsManager: no UserJourneyReporter in the scene"));
}

TEST_F(StartupTest, PublisherNeverReadySpendsTheBudgetThenGoesOn) {
  AddStudioSdk(false);
  Make<AnalyticsManager>("AnalyticsManager");
  Steps(60 * 998);
  EXPECT_FALSE(Wexo::IsInitStarted());
  Steps(60 * 2);
  ASSERT_TRUE(Wexo::IsInitStarted());
  ASSERT_EQ(LinesWith("(Wexo) APP ID empty").size(), 1u) << "Init is called once";
  // The budget is single precision: 999 s of 1/60 s frames run out where float arithmetic says,
  // a fifth of a second after the exact sum would.
  EXPECT_NEAR(InitAt(), FloatBudgetSpentAt(), 1.5f * kFrame);
  EXPECT_GT(InitAt(), 999.0f + 0.1f) << "the budget must not be counted in double precision";
  // The minimum delay ran out long ago: one more frame, then the level.
  const float requested = RequestedAt();
  ASSERT_GE(requested, 0);
  EXPECT_NEAR(requested - InitAt(), kFrame, 1e-2f);
  Steps(5);
  EXPECT_EQ(loadedScene, "Tutorial1");
}

TEST_F(StartupTest, BothWaitsShareOneBudget) {
  AddStudioSdk(false);  // no application id: it never initialises
  Make<AnalyticsManager>("AnalyticsManager");
  Steps(300);
  Make<OlvantaUI>("OlvantaSDK");  // ready after 5 s
  Steps(60 * 994);
  EXPECT_LT(RequestedAt(), 0) << "994 s of the studio wait, 999 s in all: still waiting";
  Steps(60 * 2);
  EXPECT_NEAR(InitAt(), 5.0f, 0.05f);
  const float requested = RequestedAt();
  ASSERT_GE(requested, 0);
  EXPECT_NEAR(requested, FloatBudgetSpentAt(), 2.5f * kFrame);
}

TEST_F(StartupTest, SocialSdkIsInitialisedAndTheAppActivated) {
  Make<AnalyticsManager>("AnalyticsManager");
  EXPECT_TRUE(SocialSDK::Social::IsInitialized());
  EXPECT_TRUE(Logged("(Social) app activated"));
}

TEST_F(StartupTest, WithoutGameManagerTheRoutineEndsWithOneClearError) {
  AddStudioSdk(true);
  engine::Destroy(GameManager::Instance()->gameObject());
  Make<OlvantaUI>("OlvantaSDK");
  Make<AnalyticsManager>("AnalyticsManager");
  Steps(2 * 60 + 10);
  auto lines = LinesWith("AnalyticsManager: no GameManager to load the first level");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, engine::LogType::Exception);
  EXPECT_TRUE(loadedScene.empty());
}

// The whole start-up scene as the game opens it.
TEST_F(ShellTest, StartupSceneLoadsLevelOneAfterTheSplash) {
  std::string loaded;
  engine::SceneManager::SceneLoaded().Add([&](const std::string& name) { loaded = name; });
  // The studio SDK counts as started, so that no request leaves the test.
  Wexo::isInitStarted = Wexo::isInit = true;
  QA::RegisterComponents(eng->Registry());  // the scene carries the QA panel and its switch
  ASSERT_TRUE(eng->Scenes().LoadNow("Startup", engine::LoadSceneMode::Single));
  Steps(6 * 60);
  EXPECT_EQ(loaded, "Tutorial1");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Tutorial1");
  EXPECT_GE(LinesWith("Splash: LOADING").size(), 5u);
  EXPECT_NE(GameManager::Instance(), nullptr);
  EXPECT_NE(engine::FindObjectOfType<AnalyticsManager>(), nullptr) << "the facade survives the load";
  EXPECT_NE(engine::FindObjectOfType<OlvantaUI>(), nullptr) << "the publisher object survives the load";
  EXPECT_TRUE(OlvantaUI::isSDKReady);
  EXPECT_NE(Wexo::Instance(), nullptr) << "the studio SDK survives the load";
}

}  // namespace
