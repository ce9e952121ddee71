// On which frame a scene load builds the scene: a load is read when it starts, so a caller that
// holds activation back sees it ready (0.9) at once and, allowing it in the same frame, gets the
// scene built in that frame's load step and its first frame right after; a load that is not held
// back does the same. A scene that cannot be read fails at once. A scene prefetched (read and
// built ahead) stays dormant until its load places it, once; one that cannot be read or built is
// left for its load to report.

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
  void Update() override { ++updates; }
  int updates = 0;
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
  Write("scenes/Unbuildable.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
  const size_t objects = eng->world().ObjectCount();
  const char* names[] = {"Broken", "Missing", "Unbuildable"};
  for (const char* name : names) {
    eng->Scenes().Prefetch(name);
    EXPECT_EQ(eng->world().ObjectCount(), objects) << name << ": a failed build leaves nothing behind";
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  }
  for (const char* name : names) {
    eng->Scenes().Prefetch(name);
    EXPECT_FALSE(eng->Scenes().LoadNow(name, LoadSceneMode::Additive)) << name;
  }
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("Scene load failed") != std::string::npos; }),
            3);
  EXPECT_NE(log.lines.back().find("NoSuchType"), std::string::npos) << log.lines.back();
}

// What a prefetch builds waits dormant: no callback runs, no find sees it, no scene lists it,
// until the load places it.
TEST_F(LoadFrames, PrefetchedObjectsStayDormantUntilTheirLoad) {
  const size_t scenes = eng->world().LoadedScenes().size();
  eng->Scenes().Prefetch("Level");
  for (int i = 0; i < 3; ++i) eng->Step();
  EXPECT_EQ(frames.built, -1) << "nothing of a prefetched scene wakes";
  EXPECT_EQ(FindObjectOfType<Marker>(true), nullptr);
  EXPECT_EQ(eng->world().LoadedScenes().size(), scenes);
  loader->hold = false;
  loader->request = true;
  eng->Step();
  EXPECT_EQ(frames.built, frames.requested) << "woken by its load, in the load's frame";
  eng->Step();
  Marker* marker = FindObjectOfType<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(frames.firstFrame, frames.built + 1);
  EXPECT_EQ(marker->updates, 1);
  EXPECT_NE(eng->world().FindScene("Level"), nullptr);
}

// A later prefetch replaces the earlier one and destroys what it built; the earlier scene's load
// then builds it from its file.
TEST_F(LoadFrames, LaterPrefetchDestroysWhatTheEarlierOneBuilt) {
  Write("scenes/Other.json", R"({"objects": [{"name": "O"}, {"name": "P", "children": [{"name": "Q"}]}]})");
  const size_t objects = eng->world().ObjectCount();
  eng->Scenes().Prefetch("Other");
  EXPECT_EQ(eng->world().ObjectCount(), objects + 3);
  eng->Scenes().Prefetch("Level");
  EXPECT_EQ(eng->world().ObjectCount(), objects + 1) << "the Other scene's objects are gone";
  std::string error;
  ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Additive, &error)) << error;
  EXPECT_EQ(eng->world().ObjectCount(), objects + 4);
  ASSERT_TRUE(eng->Scenes().LoadNow("Level", LoadSceneMode::Additive, &error)) << error;
  EXPECT_EQ(eng->world().ObjectCount(), objects + 4) << "Level was placed from its prefetch";
  EXPECT_GE(frames.built, 0);
}

// A prefetch never loaded is destroyed with the engine (the sanitizer build finds a leak).
TEST_F(LoadFrames, UnusedPrefetchGoesWithTheEngine) {
  eng->Scenes().Prefetch("Level");
  eng.reset();
  EXPECT_EQ(frames.built, -1);
}

// Components a scene load brings are found at once, though nothing was there to find before.
TEST_F(LoadFrames, FindByTypeSeesWhatALoadBrings) {
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  std::string error;
  ASSERT_TRUE(eng->Scenes().LoadNow("Level", LoadSceneMode::Additive, &error)) << error;
  EXPECT_NE(FindObjectOfType<Marker>(), nullptr);
}

}  // namespace
