// Lifecycle order for objects built by a scene load, instantiated, deactivated and destroyed
// mid-frame; the frame order of every phase.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "test_support.h"

using namespace engine;
using coretest::EngineTest;
using coretest::Recorder;
using Lines = std::vector<std::string>;

TEST_F(EngineTest, SceneLoadWakesEverythingBeforeAnyStart) {
  ASSERT_TRUE(eng->Scenes().LoadNow("Two", LoadSceneMode::Single));
  // Awake and OnEnable per component, depth-first; the inactive object sleeps; the disabled
  // component wakes but is not enabled.
  EXPECT_EQ(journal.lines, (Lines{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "Disabled:Awake"}));
  EXPECT_TRUE(Logged("Scene loaded: Two"));
  journal.lines.clear();
  eng->Step();
  EXPECT_EQ(journal.With("A:"), (Lines{"A:Start", "A:Update", "A:LateUpdate"}));
  EXPECT_TRUE(journal.With("Off:").empty());
  EXPECT_TRUE(journal.With("Disabled:").empty());
  // Start of every component comes before any Update of the frame.
  EXPECT_EQ(journal.lines[0], "A:Start");
  EXPECT_EQ(journal.lines[1], "B:Start");
}

// A component switched off (itself or through its object) before its first frame gets its
// Start once, in the frame after it is switched on again, and never a second time.
TEST_F(EngineTest, StartWaitsForAComponentSwitchedOffBeforeIt) {
  Recorder* self = Make("Self");
  Recorder* parked = Make("Parked");
  self->SetEnabled(false);
  parked->gameObject().SetActive(false);
  eng->Step();
  eng->Step();
  EXPECT_TRUE(journal.With("Self:S").empty());
  EXPECT_TRUE(journal.With("Parked:S").empty());
  self->SetEnabled(true);
  parked->gameObject().SetActive(true);
  journal.lines.clear();
  eng->Step();
  EXPECT_EQ(journal.With("Self:"), (Lines{"Self:Start", "Self:Update", "Self:LateUpdate"}));
  EXPECT_EQ(journal.With("Parked:"), (Lines{"Parked:Start", "Parked:Update", "Parked:LateUpdate"}));
  // Off and on again within one frame, before and after its Start: no second Start.
  self->SetEnabled(false);
  self->SetEnabled(true);
  journal.lines.clear();
  eng->Step();
  EXPECT_EQ(journal.With("Self:"), (Lines{"Self:Update", "Self:LateUpdate"}));
}

TEST_F(EngineTest, InstantiatedMidFrameStartsNextFrame) {
  Recorder* spawner = Make("S");
  Recorder* child = nullptr;
  spawner->onUpdate = [&](Recorder&) {
    if (!child) child = Make("C");
  };
  eng->Step();
  EXPECT_EQ(journal.With("C:"), (Lines{"C:Awake", "C:OnEnable"}));  // no Update or LateUpdate in its first frame
  journal.lines.clear();
  eng->Step();
  EXPECT_EQ(journal.With("C:"), (Lines{"C:Start", "C:Update", "C:LateUpdate"}));
}

TEST_F(EngineTest, DeactivatedMidFrameStopsAtOnce) {
  Recorder* a = Make("A");
  Recorder* b = Make("B");
  eng->Step();
  journal.lines.clear();
  a->onUpdate = [&](Recorder&) { b->gameObject().SetActive(false); };
  eng->Step();
  EXPECT_EQ(journal.With("B:"), (Lines{"B:OnDisable"}));
  b->gameObject().SetActive(true);
  EXPECT_EQ(journal.With("B:"), (Lines{"B:OnDisable", "B:OnEnable"}));  // Awake and Start only once
  journal.lines.clear();
  a->onUpdate = nullptr;
  eng->Step();
  EXPECT_EQ(journal.With("B:"), (Lines{"B:Update", "B:LateUpdate"}));
}

TEST_F(EngineTest, DestroyedMidFrameGoesAtEndOfFrame) {
  Recorder* a = Make("A");
  Recorder* b = Make("B");
  Recorder* kid = Make("K", &b->transform());
  Ref<Recorder> bRef = b;
  eng->Step();
  journal.lines.clear();
  a->onUpdate = [&](Recorder&) { Destroy(b->gameObject()); };
  eng->Step();
  // Still updated in the frame it was marked; disable and destroy at the end, children too.
  EXPECT_EQ(journal.With("B:"), (Lines{"B:Update", "B:LateUpdate", "B:OnDisable", "B:OnDestroy"}));
  EXPECT_EQ(journal.With("K:").back(), "K:OnDestroy");
  EXPECT_TRUE(bRef == nullptr);
  EXPECT_FALSE(static_cast<bool>(bRef));
  (void)kid;
  journal.lines.clear();
  a->onUpdate = nullptr;
  eng->Step();
  EXPECT_TRUE(journal.With("B:").empty());
}

namespace {
// Takes only LateUpdate: the other two moments are left empty by its type.
class LateOnly : public Component {
 protected:
  void LateUpdate() override {
    if (coretest::g_journal) coretest::g_journal->Add("L:LateUpdate");
  }
};
}  // namespace

// Each frame moment visits only the components that take it, in the order they became live:
// switching one off and on moves it to the end, a type that leaves a moment empty is not asked
// again (also after it comes back), and the lists stay right across the end-of-frame compaction.
TEST_F(EngineTest, FrameMomentsKeepTheOrderOfBecomingLive) {
  Recorder* a = Make("A");
  a->recordFixed = true;
  auto* late = eng->world().CreateObject("L")->AddComponent<LateOnly>();
  Recorder* b = Make("B");
  auto moments = [&] {
    Lines out;
    for (const auto& l : journal.lines)
      if (l.find("Update") != std::string::npos) out.push_back(l);
    return out;
  };
  eng->Step();  // no fixed step before a component's Start
  EXPECT_EQ(moments(), (Lines{"A:Update", "B:Update", "A:LateUpdate", "L:LateUpdate", "B:LateUpdate"}));
  a->SetEnabled(false);
  a->SetEnabled(true);
  late->gameObject().SetActive(false);
  late->gameObject().SetActive(true);
  for (int frame = 0; frame < 2; ++frame) {  // the second frame runs on the compacted lists
    journal.lines.clear();
    eng->Step();
    EXPECT_EQ(moments(), (Lines{"A:FixedUpdate", "B:Update", "A:Update", "B:LateUpdate", "A:LateUpdate", "L:LateUpdate"}))
        << "frame " << frame;
  }
  // Switched off by an earlier component in the same pass: not called, and back next frame.
  b->onUpdate = [&](Recorder&) { a->SetEnabled(false); };
  journal.lines.clear();
  eng->Step();
  EXPECT_EQ(moments(), (Lines{"A:FixedUpdate", "B:Update", "B:LateUpdate", "L:LateUpdate"}));
  b->onUpdate = nullptr;
  a->SetEnabled(true);
  journal.lines.clear();
  eng->Step();
  EXPECT_EQ(moments(), (Lines{"A:FixedUpdate", "B:Update", "A:Update", "B:LateUpdate", "L:LateUpdate", "A:LateUpdate"}));
}

TEST_F(EngineTest, DisabledComponentSkipsStartUntilEnabled) {
  Recorder* a = Make("A");
  a->SetEnabled(false);
  journal.lines.clear();
  Steps(2);
  EXPECT_TRUE(journal.lines.empty());
  a->SetEnabled(true);
  eng->Step();
  EXPECT_EQ(journal.lines, (Lines{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST_F(EngineTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
  Recorder* a = Make("A");
  Make("B");
  a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  eng->Step();
  EXPECT_TRUE(Logged("EXCEPTION std::runtime_error: boom"));
  EXPECT_EQ(journal.With("B:Update").size(), 1u);
}

TEST_F(EngineTest, FocusGoesToLiveComponentsOnce) {
  Make("A");
  Recorder* off = Make("Off");
  off->gameObject().SetActive(false);
  eng->ReportFocus(true);
  eng->ReportFocus(true);  // no change, no second report
  EXPECT_EQ(journal.With("A:Focus").size(), 1u);
  EXPECT_TRUE(journal.With("Off:Focus").empty());
}

// A launch asks for focus with the first frame: it arrives as that frame begins, before the
// frame's Start and Update, once; a quit before that frame drops it.
TEST_F(EngineTest, FocusAskedForTheNextFrameComesAsItBegins) {
  Make("A");
  eng->ReportFocusAtNextFrame(true);
  EXPECT_FALSE(eng->Focused()) << "not before the frame";
  EXPECT_TRUE(journal.With("A:Focus").empty());
  journal.lines.clear();
  eng->Step();
  EXPECT_EQ(journal.With("A:"), (Lines{"A:Focus", "A:Start", "A:Update", "A:LateUpdate"}));
  eng->Step();
  EXPECT_EQ(journal.With("A:Focus").size(), 1u);

  eng->ReportFocus(false);
  eng->ReportFocusAtNextFrame(true);
  journal.lines.clear();
  eng->Shutdown();
  EXPECT_EQ(journal.With("A:Focus"), Lines{}) << "dropped by the quit";
  EXPECT_FALSE(eng->Focused());
}

TEST_F(EngineTest, ShutdownReportsFocusLostThenDestroysInOrder) {
  Make("A");
  eng->ReportFocus(true);
  journal.lines.clear();
  eng->Shutdown();
  EXPECT_EQ(journal.lines, (Lines{"A:Unfocus", "A:OnDisable", "A:OnDestroy"}));
}

// ---- frame order ------------------------------------------------------------------------------

namespace {
struct PhaseProbe : Subsystem {
  coretest::Journal* j;
  explicit PhaseProbe(coretest::Journal* jj) : j(jj) {}
  void OnFrameBegin() override { j->Add("frame-begin"); }
  void OnFixedStep(float) override { j->Add("physics-step"); }
  void OnTweens() override { j->Add("tweens"); }
  void OnRender() override { j->Add("render"); }
};
class RoutineProbe : public Component {
 public:
  coretest::Journal* j = nullptr;
  void Start() override { StartRoutine(Loop()); }
  Routine Loop() {
    while (true) {
      co_await NextFrame();
      j->Add("routine");
    }
  }
  void Update() override {
    j->Add("update");
    if (dieNext) {
      dieNext = false;
      Destroy(*victim);
    }
  }
  void LateUpdate() override { j->Add("late-update"); }
  void FixedUpdate() override { j->Add("fixed-update"); }
  bool dieNext = false;
  GameObject* victim = nullptr;
};
class Victim : public Component {
 public:
  coretest::Journal* j = nullptr;
  void OnDestroy() override { j->Add("destroy"); }
};
}  // namespace

TEST_F(EngineTest, FrameOrderIsFixed) {
  eng->AddSubsystem<PhaseProbe>(&journal);
  auto* go = eng->world().CreateObject("probe");
  auto* p = go->AddComponent<RoutineProbe>();
  p->j = &journal;
  auto* v = eng->world().CreateObject("victim")->AddComponent<Victim>();
  v->j = &journal;
  eng->Scenes().Loaded().Add([&](const std::string&) { journal.Add("scene-loaded"); });
  eng->Step();  // Start; routine begins
  auto op = SceneManager::LoadSceneAsync("Empty", LoadSceneMode::Additive);
  op->SetAllowSceneActivation(false);
  eng->Step();  // ready (0.9), held back
  journal.lines.clear();
  p->dieNext = true;
  p->victim = &v->gameObject();
  op->SetAllowSceneActivation(true);
  eng->Step();
  // 50 fps: one 0.02 s fixed step per frame.
  EXPECT_EQ(journal.lines, (Lines{"frame-begin", "fixed-update", "physics-step", "update", "routine", "tweens",
                                  "late-update", "scene-loaded", "destroy", "render"}));
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
  Make("A")->recordFixed = true;
  eng->Step();  // Start: no physics-step callbacks before it
  journal.lines.clear();
  Time::SetTimeScale(2.0f);
  eng->Step();
  EXPECT_EQ(journal.With("A:FixedUpdate").size(), 2u);
  journal.lines.clear();
  Time::SetTimeScale(0.0f);
  Steps(3);
  EXPECT_TRUE(journal.With("A:FixedUpdate").empty());
  EXPECT_EQ(journal.With("A:Update").size(), 3u);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
}

TEST_F(EngineTest, ClocksOnTheVirtualClock) {
  Steps(50);
  EXPECT_EQ(Time::FrameCount(), 50);
  EXPECT_NEAR(Time::GameTime(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-9);
  Time::SetTimeScale(0.5f);
  Steps(50);
  EXPECT_NEAR(Time::GameTime(), 1.5f, 1e-4f);
  EXPECT_NEAR(Time::UnscaledTime(), 2.0f, 1e-4f);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-9);
}
