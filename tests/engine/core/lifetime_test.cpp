// Object lifetimes on the paths game code calls every frame: destruction queued and then done
// some other way, objects created by destruction callbacks, re-entrant destruction, routines
// that stop themselves, throwing listeners and wait conditions, and the smaller contracts of
// finding, events, the log and the time scale. Run under AddressSanitizer, a read of freed
// memory fails the test even where the behaviour looks right.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/errors.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_manager.h"
#include "test_support.h"

using namespace engine;
using coretest::EngineTest;
using coretest::Recorder;

namespace {

/// A component whose destruction callbacks run test code.
class Hook : public Component {
 public:
  // Either may be left empty, in which case that callback does nothing. A test sets them after
  // creation and before it triggers the destruction.
  std::function<void(Hook&)> onDisable, onDestroy;
  int destroys = 0;
  // Lets a test read the count after the component is gone, when the destroys member can no longer
  // be reached.
  int* destroyCount = nullptr;  // outlives the component
  void OnDisable() override { if (onDisable) onDisable(*this); }
  void OnDestroy() override {
    // Counted before the test's callback runs, so a nested destruction that wrongly called
    // OnDestroy again would show as 2.
    ++destroys;
    if (destroyCount) ++*destroyCount;
    if (onDestroy) onDestroy(*this);
  }
};

// The world owns the result: the pointer is good only until the object is destroyed, so tests that
// look later keep a Ref or search by name.
Hook* MakeHook(World& w, const std::string& name, Transform* parent = nullptr) {
  GameObject* go = w.CreateObject(name);
  if (parent) go->transform().SetParent(parent, false);
  return go->AddComponent<Hook>();
}

int CountLabel(const std::string& label) {
  int n = 0;
  // Passing true takes in disabled components as well, so a second copy from a repeated scene
  // build cannot hide by being switched off.
  for (Recorder* r : FindObjectsOfType<Recorder>(true))
    if (r->label == label) ++n;
  return n;
}

}  // namespace

// ---- scene loads ------------------------------------------------------------------------------

TEST_F(EngineTest, ThrowingSceneLoadedListenerIsLoggedAndTheLoadCompletesOnce) {
  ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Single));
  int first = 0, second = 0;
  SceneManager::SceneLoaded().Add([&](const std::string&) {
    // Counted before the throw, so the call is recorded even though the listener never finishes.
    ++first;
    throw MissingObjectError("level has no board");
  });
  SceneManager::SceneLoaded().Add([&](const std::string&) { ++second; });
  auto op = SceneManager::LoadSceneAsync("Two");
  // More frames than the load needs: the next test has the same scene done after three. A load
  // retried after the exception would raise the counters or build a second A.
  Steps(6);
  EXPECT_TRUE(op->IsDone());
  // The exception belongs to the listener, so it must not be reported as a failed load.
  EXPECT_FALSE(op->Failed());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);  // later listeners still hear it
  EXPECT_EQ(CountLabel("A"), 1);  // built once, not every frame
  EXPECT_TRUE(Logged("MissingObjectError"));
  EXPECT_TRUE(Logged("level has no board"));
}

TEST_F(EngineTest, ObjectsMadeWhileAScenePassesAwayBelongToTheNewScene) {
  ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Single));
  // A Ref turns null once its object is destroyed, so these can be tested after the scene holding
  // the objects is gone.
  Ref<GameObject> madeOnDisable, madeOnDestroy;
  Hook* h = MakeHook(eng->world(), "Old");
  h->onDisable = [&](Hook&) { madeOnDisable = eng->world().CreateObject("FromDisable"); };
  h->onDestroy = [&](Hook&) { madeOnDestroy = eng->world().CreateObject("FromDestroy"); };
  auto op = SceneManager::LoadSceneAsync("Two");
  Steps(3);
  ASSERT_TRUE(op->IsDone());
  ASSERT_TRUE(madeOnDisable && madeOnDestroy);
  for (GameObject* g : {madeOnDisable.Get(), madeOnDestroy.Get()}) {
    SCOPED_TRACE(g->Name());
    ASSERT_NE(g->Scene(), nullptr);
    // The callbacks run while the old scene is being torn down, yet what they create must land in
    // the scene that replaces it. Otherwise it would die at once or belong to a scene that no
    // longer exists.
    EXPECT_EQ(g->Scene(), eng->world().ActiveScene());
    EXPECT_EQ(g->Scene()->name, "Two");
    EXPECT_EQ(eng->world().FindObjectByName(g->Name()), g);
  }
  // They go with that scene.
  ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Single));
  Steps(1);
  EXPECT_FALSE(madeOnDisable);
  EXPECT_FALSE(madeOnDestroy);
}

// ---- queued destruction done some other way ---------------------------------------------------

TEST_F(EngineTest, QueuedComponentDestroyedSomeOtherWayIsDestroyedOnce) {
  struct Case {
    const char* name;
    std::function<void(EngineTest&, Hook&)> then;  // after Destroy(component), in the same frame
  };
  const Case cases[] = {
      {"scene replaced", [](EngineTest&, Hook&) { ASSERT_TRUE(Engine::Current().Scenes().LoadNow("Two", LoadSceneMode::Single)); }},
      {"object destroyed at once", [](EngineTest&, Hook& h) { h.gameObject().world().DestroyImmediate(h.gameObject()); }},
      {"object queued too", [](EngineTest&, Hook& h) { Destroy(h.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading "Other" first gives every case the same start, since the first case leaves "Two"
    // loaded.
    ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Single));
    int destroys = 0;
    Hook* h = MakeHook(eng->world(), "Doomed");
    h->destroyCount = &destroys;
    Ref<Hook> ref(h);
    // This only queues the component, so h is still valid for the call below, which may then
    // destroy it before the queue is worked through.
    Destroy(*h);
    c.then(*this, *h);
    // The first frame works through the queue, with an entry whose target may already be gone. The
    // second shows that nothing is left over to be destroyed again.
    Steps(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(destroys, 1);
  }
}

TEST_F(EngineTest, DestroyingItselfAgainFromOnDestroyIsHarmless) {
  int destroys = 0;
  Hook* h = MakeHook(eng->world(), "Selfish");
  h->destroyCount = &destroys;
  // Asks again in three ways from inside the destruction: the component queued, its object queued,
  // and its object destroyed at once.
  h->onDestroy = [](Hook& self) {
    Destroy(self);
    Destroy(self.gameObject());
    self.gameObject().world().DestroyImmediate(self.gameObject());
  };
  // Only the component is queued here. The object disappears because of the requests made in the
  // callback, and its destruction must not call the dying component's OnDestroy a second time.
  Destroy(*h);
  Steps(2);
  EXPECT_EQ(destroys, 1);
  EXPECT_EQ(eng->world().FindObjectByName("Selfish"), nullptr);  // the object went too, once
}

TEST_F(EngineTest, ANewObjectAtAQueuedObjectsOldPlaceIsNotDestroyed) {
  // The parent takes its child with it; its OnDestroy then makes an object, which may be
  // allocated where the child was. The child's queue entry must not reach the newcomer.
  Hook* parent = MakeHook(eng->world(), "Parent");
  Hook* child = MakeHook(eng->world(), "Child", &parent->transform());
  Ref<GameObject> newcomer;
  parent->onDestroy = [&](Hook&) { newcomer = eng->world().CreateObject("Newcomer"); };
  Destroy(parent->gameObject());
  // The order matters: the parent is queued first and takes the child along, so when this entry's
  // turn comes its target has already been destroyed.
  Destroy(child->gameObject());
  Steps(2);
  ASSERT_TRUE(newcomer);
  EXPECT_TRUE(newcomer->ActiveInHierarchy());
  EXPECT_EQ(eng->world().FindObjectByName("Newcomer"), newcomer.Get());
}

TEST_F(EngineTest, DestroyImmediateFromInsideADestructionWaitsForItToEnd) {
  // Each callback of a dying hierarchy reaches for a part of it that is being torn down.
  struct Case {
    const char* name;
    std::function<void(Hook& parent, Hook& child)> arm;
  };
  const Case cases[] = {
      {"child's OnDisable destroys the parent", [](Hook& p, Hook& c) { c.onDisable = [&p](Hook&) { p.gameObject().world().DestroyImmediate(p.gameObject()); }; }},
      {"child's OnDestroy destroys the parent", [](Hook& p, Hook& c) { c.onDestroy = [&p](Hook&) { p.gameObject().world().DestroyImmediate(p.gameObject()); }; }},
      {"parent's OnDestroy destroys itself", [](Hook& p, Hook&) { p.onDestroy = [](Hook& self) { self.gameObject().world().DestroyImmediate(self.gameObject()); }; }},
      {"parent's OnDisable destroys the child", [](Hook& p, Hook& c) { p.onDisable = [&c](Hook&) { c.gameObject().world().DestroyImmediate(c.gameObject()); }; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int destroys = 0;
    Hook* parent = MakeHook(eng->world(), "P");
    Hook* child = MakeHook(eng->world(), "C", &parent->transform());
    // Both components share one counter, so the expected 2 stands for one OnDestroy each. A
    // repeated callback would push it higher.
    parent->destroyCount = child->destroyCount = &destroys;
    c.arm(*parent, *child);
    // The callbacks have to be armed before this call, because the destruction starts inside it
    // and reaches them at once.
    eng->world().DestroyImmediate(parent->gameObject());
    Steps(1);
    EXPECT_EQ(destroys, 2);
    EXPECT_EQ(eng->world().FindObjectByName("P"), nullptr);
    EXPECT_EQ(eng->world().FindObjectByName("C"), nullptr);
  }
}

TEST_F(EngineTest, NothingIsPlacedUnderADestroyedObject) {
  // Until the frame's destruction phase ends, a destroyed object's memory is still there, so a
  // pointer kept from before reaches it; placing a child under it must not take.
  GameObject* gone = eng->world().CreateObject("Gone");
  GameObject* child = eng->world().CreateObject("Child");
  eng->world().DestroyImmediate(*gone);
  // Both directions are tried: a live child under the destroyed object, then the destroyed object
  // under the live child. If the first took, the child would hang on memory that is freed at the
  // end of the frame.
  child->transform().SetParent(&gone->transform());
  gone->transform().SetParent(&child->transform());
  Steps(1);
  EXPECT_EQ(child->transform().Parent(), nullptr);
  EXPECT_EQ(eng->world().FindObjectByName("Child"), child);
  EXPECT_TRUE(Logged("destroyed object"));
}

// ---- routines that stop themselves --------------------------------------------------------------

namespace {
int g_childFrames = 0;   // frames a nested routine ran (test-only, outlives the components)
// Set only if the wait for Child ends. Child loops forever, so true would mean that Run was
// resumed after it had been stopped.
bool g_pastAwait = false;

class SelfStopper : public Component {
 public:
  std::function<void(SelfStopper&)> stop;
  Routine Child() {
    while (true) {
      ++g_childFrames;
      co_await NextFrame{};
    }
  }
  Routine Run() {
    // Stops the routine from within its own body. The body still runs on to the next co_await,
    // because a coroutine can only be left at a suspension point. The nested routine is created
    // there but must not begin.
    stop(*this);
    co_await Child();
    g_pastAwait = true;
  }
};
}  // namespace

TEST_F(EngineTest, ARoutineThatStopsItselfNeverStartsItsNestedRoutine) {
  struct Case {
    const char* name;
    std::function<void(SelfStopper&)> stop;
  };
  const Case cases[] = {
      {"object deactivated", [](SelfStopper& s) { s.gameObject().SetActive(false); }},
      {"component disabled", [](SelfStopper& s) { s.SetEnabled(false); }},
      {"parent deactivated", [](SelfStopper& s) { s.transform().Parent()->gameObject().SetActive(false); }},
      {"object destroyed at once", [](SelfStopper& s) { s.gameObject().world().DestroyImmediate(s.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_childFrames = 0;
    g_pastAwait = false;
    // Every case gets a parent, although only one deactivates it, so that all run on the same
    // hierarchy.
    GameObject* parent = eng->world().CreateObject("Parent");
    GameObject* go = eng->world().CreateObject("Stopper");
    go->transform().SetParent(&parent->transform(), false);
    auto* s = go->AddComponent<SelfStopper>();
    s->stop = c.stop;
    RoutineHandle h = s->StartRoutine(s->Run());
    // Checked before any frame is stepped: Run begins inside StartRoutine, so the stop has already
    // happened when the handle comes back.
    EXPECT_FALSE(h.IsRunning());
    Steps(3);
    EXPECT_EQ(g_childFrames, 0);
    EXPECT_FALSE(g_pastAwait);
    // The stopped routine must also leave the engine's list, not just stay there without running.
    EXPECT_EQ(eng->Routines().Count(), 0u);
    // Destroying the parent clears up after every case, whether or not the stopper itself still
    // exists.
    Destroy(*parent);
    Steps(1);
  }
}

// ---- wait conditions that throw ------------------------------------------------------------------

namespace {
class Waiter : public Component {
 public:
  std::function<bool()> condition;
  bool resumed = false;
  int updates = 0;
  void Update() override { ++updates; }
  Routine Run() {
    co_await WaitUntil(condition);
    resumed = true;
  }
};
}  // namespace

TEST_F(EngineTest, AThrowingWaitConditionStopsItsRoutineAndTheFrameGoesOn) {
  struct Case {
    const char* name;
    std::function<bool()> condition;
    const char* logged;
  };
  // The second case throws an int, which a handler for std::exception does not catch, so it needs
  // separate treatment and has no message of its own to log.
  const Case cases[] = {
      {"std exception", []() -> bool { throw std::runtime_error("condition broke"); }, "condition broke"},
      {"non-std exception", []() -> bool { throw 42; }, "unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = eng->world().CreateObject("Waiter")->AddComponent<Waiter>();
    w->condition = c.condition;
    RoutineHandle h = w->StartRoutine(w->Run());
    // Taken before the frames so that the later check measures them alone: three more updates mean
    // the component keeps running although its routine has been stopped.
    int before = w->updates;
    ASSERT_NO_THROW(Steps(3));
    EXPECT_FALSE(w->resumed);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(w->updates, before + 3);  // frames went on
    EXPECT_TRUE(Logged(c.logged));
    Destroy(w->gameObject());
    Steps(1);
  }
}

// ---- smaller contracts -----------------------------------------------------------------------------

TEST_F(EngineTest, FindingSkipsDisabledAndDestroyedComponentsAsDocumented) {
  Recorder* off = Make("Off");
  off->SetEnabled(false);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(true), off);
  Recorder* on = Make("On");
  EXPECT_EQ(FindObjectOfType<Recorder>(), on);

  // Inside a destruction, a sibling already destroyed is gone for the plural forms as for the singular.
  GameObject* go = eng->world().CreateObject("Pair");
  // Added before the hook, so it has already been destroyed when the hook's OnDestroy looks for
  // it.
  go->AddComponent<Recorder>()->label = "first";
  Hook* h = go->AddComponent<Hook>();
  // Start values that the checks below would reject, as with single, so the test cannot pass if
  // the callback never runs.
  size_t components = 99, found = 99;
  bool single = true;
  h->onDestroy = [&](Hook& self) {
    components = self.gameObject().GetComponents<Recorder>().size();
    single = self.gameObject().GetComponent<Recorder>() != nullptr;
    found = 0;
    // The comparison adds 1 or 0. The label keeps out the two recorders made earlier, which are
    // alive and would be found.
    for (Recorder* r : FindObjectsOfType<Recorder>(true)) found += r->label == "first";
  };
  Destroy(*go);
  Steps(1);
  EXPECT_FALSE(single);
  EXPECT_EQ(components, 0u);
  EXPECT_EQ(found, 0u);
}

TEST_F(EngineTest, NonFiniteTimeScaleIsRefused) {
  for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
    SCOPED_TRACE(bad);
    Time::SetTimeScale(0.5f);
    // The refused value must leave the earlier 0.5 in place instead of falling back to a default.
    Time::SetTimeScale(bad);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    Steps(2);
    // A single NaN added to a running clock would stay in it for good, so game time is checked
    // after frames have passed.
    EXPECT_TRUE(std::isfinite(Time::GameTime()));
  }
  EXPECT_TRUE(Logged("not a finite number"));
  Time::SetTimeScale(-2);  // negative still counts as 0
  EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(EngineTest, AThrowingLogSubscriberDoesNotStopLaterOnes) {
  std::vector<std::string> heard;
  // Subscribed first, so it throws before the collecting subscriber has had its turn.
  auto k1 = Log::MessageReceived().Add([](const std::string&, const std::string&, LogType) { throw std::runtime_error("bad sink"); });
  auto k2 = Log::MessageReceived().Add([&](const std::string& text, const std::string&, LogType) { heard.push_back(text); });
  Log::Info("first line");
  Log::Info("second line");
  // The log's event outlives this test, while the second subscriber refers to the local vector, so
  // both have to be removed before the test ends.
  Log::MessageReceived().Remove(k1);
  Log::MessageReceived().Remove(k2);
  // The exact match also shows that the collector was not sent an extra message about the other
  // subscriber's exception.
  EXPECT_EQ(heard, (std::vector<std::string>{"first line", "second line"}));
}

TEST(EventTest, AThrowingListenerIsLoggedAndLaterOnesStillRun) {
  bolt_test::LogCapture capture;
  Event<int> clicked;
  std::vector<std::string> calls;
  clicked.Add([&](int) { calls.push_back("first"); throw std::runtime_error("listener broke"); });
  // Throws an int, so the event has to deal with exceptions that do not derive from std::exception
  // too.
  clicked.Add([&](int) { calls.push_back("second"); throw 7; });
  clicked.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });
  EXPECT_NO_THROW(clicked.Invoke(3));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third 3"}));
  EXPECT_TRUE(capture.Contains("listener broke"));
  EXPECT_TRUE(capture.Contains("unknown exception"));
}

TEST(EventTest, CapturelessLambdasAddAndRemoveByKey) {
  // Static, so the lambdas can use it without a capture, which is the form under test.
  static int calls = 0;
  Event<int> e;
  SubscriberKey k = e.Add([](int v) { calls += v; });
  e.Add([](int) { ++calls; });
  Event<> plain;
  plain.Add([] { ++calls; });
  e.Invoke(10);
  plain.Invoke();
  // 10 from the first listener, 1 from the second and 1 from the event without arguments.
  EXPECT_EQ(calls, 12);
  EXPECT_TRUE(e.Remove(k));
  e.Invoke(10);
  // Only the second listener is left and adds 1. Had the removal failed, the total would be 23.
  EXPECT_EQ(calls, 13);
}
