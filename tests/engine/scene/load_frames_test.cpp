// On which frame a scene load builds the scene: a load is read when it starts, so a caller that
// holds activation back sees it ready (0.9) at once and, allowing it in the same frame, gets the
// scene built in that frame's load step and its first frame right after; a load that is not held
// back does the same. A scene that cannot be read fails at once. A scene prefetched (read ahead)
// is built from what was read then, once; one that cannot be read is left for its load to report.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/log_capture.h"
#include "tests/engine/scene/scene_files.h"

using namespace engine;

namespace {

struct Frames {
  int64_t requested = -1, built = -1, firstFrame = -1;
};
Frames* g_frames = nullptr;  // the loaded scene's marker reports here

// Sits in the loaded scene: notes the frame it was built on and its first frame.
struct Marker : Component {
  void Awake() override { g_frames->built = Time::FrameCount(); }
  void Start() override { g_frames->firstFrame = Time::FrameCount(); }
};

// Requests the load from a routine inside a frame, as the game's scene flow does.
struct Loader : Component {
  Frames* frames = nullptr;
  bool request = false;
  bool hold = true;
  int holdFrames = 0;  // frames to keep activation back after the load is ready
  void Update() override {
    if (!request) return;
    request = false;
    StartRoutine(Load("Level"));
  }
  Routine Load(std::string name) {
    frames->requested = Time::FrameCount();
    auto op = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
    if (hold) op->SetAllowSceneActivation(false);
    int waited = 0;
    while (!op->IsDone()) {
      if (op->Progress() >= 0.9f && waited++ >= holdFrames) op->SetAllowSceneActivation(true);
      co_await NextFrame();
    }
  }
};

class LoadFrames : public scene_test::SceneFilesTest {
 protected:
  void SetUp() override {
    SceneFilesTest::SetUp();
    Write("scenes/Level.json", R"({"objects": [{"name": "M", "components": [{"type": "Marker"}]}]})");
    eng->Registry().Add<Marker>("Marker");
    g_frames = &frames;
    loader = eng->world().CreateObject("Loader")->AddComponent<Loader>();
    loader->frames = &frames;
    eng->Step();
  }
  void TearDown() override {
    SceneFilesTest::TearDown();
    g_frames = nullptr;
  }

  bolt_test::LogCapture log;
  Loader* loader = nullptr;
  Frames frames;
};

struct Case {
  const char* name;
  bool hold;
  int holdFrames;
  int64_t builtAfter;  // frames after the request
};

class LoadFramesTable : public LoadFrames, public ::testing::WithParamInterface<Case> {};

TEST_P(LoadFramesTable, SceneIsBuiltOnTheFrameActivationIsAllowed) {
  const Case& c = GetParam();
  loader->hold = c.hold;
  loader->holdFrames = c.holdFrames;
  loader->request = true;
  for (int i = 0; i < 6; ++i) eng->Step();
  ASSERT_GE(frames.requested, 0);
  EXPECT_EQ(frames.built - frames.requested, c.builtAfter) << "built in the load step of that frame";
  EXPECT_EQ(frames.firstFrame, frames.built + 1) << "its first frame is the next one";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadFramesTable,
                         ::testing::Values(Case{"NotHeldBack", false, 0, 0}, Case{"AllowedWhenReady", true, 0, 0},
                                           Case{"HeldOneFrame", true, 1, 1}, Case{"HeldThreeFrames", true, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadFrames, HeldBackLoadIsReadyWhenTheCallReturns) {
  auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
  op->SetAllowSceneActivation(false);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  for (int i = 0; i < 3; ++i) eng->Step();
  EXPECT_EQ(frames.built, -1) << "held back: nothing built";
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
}

TEST_F(LoadFrames, UnreadableSceneFailsAtOnceAndIsReportedOnce) {
  Write("scenes/Broken.json", "{not json");
  for (const char* name : {"Missing", "Broken", "../Level"}) {
    auto op = SceneManager::LoadSceneAsync(name, LoadSceneMode::Single);
    EXPECT_TRUE(op->IsDone()) << name;
    EXPECT_TRUE(op->Failed()) << name;
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f) << name;
  }
  for (int i = 0; i < 2; ++i) eng->Step();
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("Scene load failed") != std::string::npos; }),
            3);
  EXPECT_EQ(frames.built, -1);
}

TEST_F(LoadFrames, PrefetchedSceneIsBuiltFromWhatWasReadOnce) {
  eng->Scenes().Prefetch("Level");
  std::filesystem::remove(assets.Path() / "scenes" / "Level.json");
  std::string error;
  ASSERT_TRUE(eng->Scenes().LoadNow("Level", LoadSceneMode::Additive, &error)) << error;
  EXPECT_GE(frames.built, 0) << "built from the prefetched file";
  auto again = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
  EXPECT_TRUE(again->Failed()) << "the prefetch is handed over once; the next load reads the file";
}

TEST_F(LoadFrames, PrefetchOfAnUnreadableSceneLeavesTheErrorToItsLoad) {
  Write("scenes/Broken.json", "{not json");
  eng->Scenes().Prefetch("Broken");
  eng->Scenes().Prefetch("Missing");
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  for (const char* name : {"Broken", "Missing"}) EXPECT_TRUE(SceneManager::LoadSceneAsync(name)->Failed()) << name;
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("Scene load failed") != std::string::npos; }),
            2);
}

// Components a scene load brings are found at once, though nothing was there to find before.
TEST_F(LoadFrames, FindByTypeSeesWhatALoadBrings) {
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  std::string error;
  ASSERT_TRUE(eng->Scenes().LoadNow("Level", LoadSceneMode::Additive, &error)) << error;
  EXPECT_NE(FindObjectOfType<Marker>(), nullptr);
}

}  // namespace
