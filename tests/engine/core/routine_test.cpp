// Routine waits of every kind on the virtual clock (50 frames per second), time scale 0, and
// stopping routines, including while they run.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "test_support.h"

using namespace engine;
using coretest::EngineTest;

namespace {

// Bumps the counter it points at when destroyed. Held as a local inside a routine it lives in the
// coroutine frame, so the count shows whether that frame was torn down, be it by finishing or by
// being stopped at a wait. The counter must outlive the frame.
struct Sentinel {
  int* destroyed;
  ~Sentinel() { ++*destroyed; }
};

class Waiter : public Component {
 public:
  // Not purely frame numbers: Child adds its frame negated, and DisablesItself adds the plain
  // markers 1 and 2.
  std::vector<int64_t> resumedAt;  // frame numbers
  int localsDestroyed = 0;
  bool finished = false;

  // Adds one entry per resume; with n = 0 it would finish without ever suspending.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      resumedAt.push_back(Time::FrameCount());
    }
    finished = true;
  }
  Routine Scaled(float s) {
    Sentinel guard{&localsDestroyed};
    co_await WaitSeconds(s);
    resumedAt.push_back(Time::FrameCount());
    finished = true;
  }
  Routine Real(float s) {
    co_await WaitRealtime(s);
    resumedAt.push_back(Time::FrameCount());
    finished = true;
  }
  // The predicate captures the pointer, not the value, so the caller's bool must stay valid for as
  // long as the routine waits.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    resumedAt.push_back(Time::FrameCount());
    finished = true;
  }
  Routine OnObject(WaitObject* w) {
    co_await WaitFor(w);
    resumedAt.push_back(Time::FrameCount());
    finished = true;
  }
  Routine Child() {
    co_await NextFrame();
    co_await NextFrame();
    // The negative sign keeps the child's entry apart from its parent's: started in frame 1,
    // Parent leaves -3 and then 3.
    resumedAt.push_back(-Time::FrameCount());
  }
  Routine Parent() {
    co_await Child();
    resumedAt.push_back(Time::FrameCount());
    finished = true;
  }
  Routine Immediate() {
    resumedAt.push_back(Time::FrameCount());
    co_return;
  }
  Routine ParentOfImmediate() {
    co_await Immediate();
    resumedAt.push_back(Time::FrameCount());  // same frame: no wait when the child ended at once
    finished = true;
  }
  Routine DisablesItself() {
    Sentinel guard{&localsDestroyed};
    co_await NextFrame();
    SetEnabled(false);      // stops this routine while it runs
    resumedAt.push_back(1);  // the rest of this step still runs...
    co_await NextFrame();
    resumedAt.push_back(2);  // ...but it never resumes
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
  }
};

class CountingWait : public WaitObject {
 public:
  int asked = 0;
  int until = 3;
  // The increment comes before the comparison, so with until = 3 the answers are true, true, false
  // and the third question ends the wait. Started in frame 1 and asked once in each of frames 2, 3
  // and 4, the routine resumes in frame 4.
  bool KeepWaiting() override { return ++asked < until; }
};

}  // namespace

class RoutineTest : public EngineTest {
 protected:
  Waiter* Spawn() { return eng->world().CreateObject("w")->AddComponent<Waiter>(); }
};

TEST_F(RoutineTest, WaitsOfEveryKind) {
  // The routine starts in frame 1 (after one Step) and runs to its first wait at once.
  struct Case {
    const char* name;
    std::function<Routine(Waiter&, bool*, CountingWait*)> make;
    int64_t expectedFrame;  // the frame in which it resumes
  };
  // A frame lasts 0.02 s. A wait of 0.09 s begun in frame 1 has seen only 0.08 s by frame 5 and
  // 0.10 s by frame 6, so it resumes in frame 6.
  std::vector<Case> cases = {
      {"next frame", [](Waiter& w, bool*, CountingWait*) { return w.Frames(1); }, 2},
      {"0.09 s scaled", [](Waiter& w, bool*, CountingWait*) { return w.Scaled(0.09f); }, 6},
      {"0 s scaled waits a frame", [](Waiter& w, bool*, CountingWait*) { return w.Scaled(0.0f); }, 2},
      {"0.09 s real", [](Waiter& w, bool*, CountingWait*) { return w.Real(0.09f); }, 6},
      {"condition set in frame 4", [](Waiter& w, bool* f, CountingWait*) { return w.Until(f); }, 4},
      {"wait object asked 3 times", [](Waiter& w, bool*, CountingWait* c) { return w.OnObject(c); }, 4},
      {"nested routine", [](Waiter& w, bool*, CountingWait*) { return w.Parent(); }, 3},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh world per case: frame numbers restart.
    eng.reset();
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;
    cfg.dataDir = dataDir;
    cfg.usePreferences = false;
    // The previous engine has to be released before this line: assignment alone would construct
    // the new engine first and destroy the old one afterwards, leaving two alive at once.
    eng = std::make_unique<engine::Engine>(cfg);
    bool flag = false;
    CountingWait counter;
    Waiter* w = Spawn();
    eng->Step();
    w->StartRoutine(c.make(*w, &flag, &counter));
    // f is the number of the frame the coming Step will run, so the flag is already true when
    // frame 4 looks at it. The bound of 8 lies past the latest expected frame, 6, and ends the
    // loop if a routine never finishes.
    for (int f = 2; f <= 8 && !w->finished; ++f) {
      if (f == 4) flag = true;
      eng->Step();
    }
    ASSERT_TRUE(w->finished);
    EXPECT_EQ(w->resumedAt.back(), c.expectedFrame);
  }
}

TEST_F(RoutineTest, ImmediateChildDoesNotCostAFrame) {
  Waiter* w = Spawn();
  eng->Step();
  w->StartRoutine(w->ParentOfImmediate());
  EXPECT_TRUE(w->finished);
  // No Step happens after the start, so both entries, the child's and then the parent's, were made
  // inside StartRoutine.
  EXPECT_EQ(w->resumedAt, (std::vector<int64_t>{1, 1}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsOnly) {
  Waiter* scaled = Spawn();
  Waiter* real = Spawn();
  eng->Step();
  Time::SetTimeScale(0.0f);
  scaled->StartRoutine(scaled->Scaled(0.1f));
  real->StartRoutine(real->Real(0.1f));
  // Twenty frames are 0.4 s of real time, well past the 0.1 s wait, while scaled time stands
  // still.
  Steps(20);
  EXPECT_FALSE(scaled->finished);
  EXPECT_TRUE(real->finished);
  Time::SetTimeScale(1.0f);
  // Six frames give 0.12 s of scaled time, one frame more than the 0.1 s wait needs. The frozen
  // routine has to carry on from where it was, without a restart.
  Steps(6);
  EXPECT_TRUE(scaled->finished);
}

TEST_F(RoutineTest, StopsWithItsComponentAndDestroysLocals) {
  struct Case {
    const char* name;
    std::function<void(Waiter&)> stop;
  };
  std::vector<Case> cases = {
      {"by handle", [](Waiter& w) { w.StopAllRoutines(); }},
      {"component disabled", [](Waiter& w) { w.SetEnabled(false); }},
      {"object deactivated", [](Waiter& w) { w.gameObject().SetActive(false); }},
      {"object destroyed", [](Waiter& w) { w.gameObject().world().DestroyImmediate(w.gameObject()); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Waiter* w = Spawn();
    int* destroyed = &w->localsDestroyed;
    int before = 0;
    eng->Step();
    auto h = w->StartRoutine(w->Scaled(0.1f));
    EXPECT_TRUE(h.IsRunning());
    c.stop(*w);
    // Checked without a Step in between: stopping takes effect at once, and the handle can still
    // be asked after its component is gone.
    EXPECT_FALSE(h.IsRunning());
    // Both w and destroyed point into the component, so after its destruction only the handle may
    // be looked at.
    if (std::string(c.name) != "object destroyed") {
      EXPECT_EQ(*destroyed, before + 1);
      // Ten frames are 0.2 s, twice the wait, so a routine that was still scheduled would have
      // finished by now.
      Steps(10);
      EXPECT_FALSE(w->finished);
      // Re-enabling does not bring a stopped routine back.
      w->SetEnabled(true);
      w->gameObject().SetActive(true);
      Steps(10);
      EXPECT_FALSE(w->finished);
    }
  }
}

TEST_F(RoutineTest, StopWhileRunningNeverResumes) {
  Waiter* w = Spawn();
  eng->Step();
  w->StartRoutine(w->DisablesItself());
  Steps(5);
  EXPECT_EQ(w->resumedAt, (std::vector<int64_t>{1}));
  // A coroutine may be destroyed only while suspended, so a stop from within its own body has to
  // wait for the next co_await before the locals go. The count of 1 shows they do go, and only
  // once.
  EXPECT_EQ(w->localsDestroyed, 1);
}

TEST_F(RoutineTest, StopOneByHandleLeavesOthers) {
  Waiter* w = Spawn();
  eng->Step();
  auto a = w->StartRoutine(w->Frames(3));
  // Two frames' worth of waiting, which leaves Steps(4) some room for rounding.
  auto b = w->StartRoutine(w->Scaled(0.04f));
  w->StopRoutine(a);
  Steps(4);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(w->resumedAt.size(), 1u);  // only the scaled wait resumed
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  Waiter* w = Spawn();
  eng->Step();
  auto h = w->StartRoutine(w->Throws());
  // The first step reaches the throw. The exception must not escape from Step, or the test itself
  // would fail here.
  Steps(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(Logged("routine failed"));
}

TEST_F(RoutineTest, StartOnInactiveComponentIsRefused) {
  Waiter* w = Spawn();
  w->gameObject().SetActive(false);
  auto h = w->StartRoutine(w->Frames(1));
  EXPECT_TRUE(h.Empty());
  EXPECT_TRUE(Logged("inactive"));
}

namespace {
class Holder : public Component {
 public:
  bool done = false;
  Routine WaitOnCaptured(std::shared_ptr<int> shared) {
    // A lambda with an owning capture as a temporary of the co_await expression, and an awaited
    // routine handle prvalue: both must be destroyed exactly once.
    co_await WaitUntil([shared] { return *shared > 0; });
    // Tick runs as a routine of its own, and this one waits on the handle until it ends.
    co_await StartRoutine(Tick());
    done = true;
  }
  Routine Tick() { co_await NextFrame(); }
};
}  // namespace

TEST_F(RoutineTest, TemporariesOfAnAwaitAreDestroyedOnce) {
  auto* h = eng->world().CreateObject("h")->AddComponent<Holder>();
  auto shared = std::make_shared<int>(0);
  eng->Step();
  h->StartRoutine(h->WaitOnCaptured(shared));
  // Stepping while the value is still 0 makes the routine truly suspend with the lambda, and its
  // copy of the pointer, alive in the coroutine frame.
  eng->Step();
  *shared = 1;
  Steps(4);
  EXPECT_TRUE(h->done);
  // The routine's parameter and the lambda each held a share. A count above 1 would mean one of
  // them was never destroyed.
  EXPECT_EQ(shared.use_count(), 1);
}
