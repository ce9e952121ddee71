// Finding and ending tweens by target and id, re-entrant ending from callbacks, destroyed
// targets, and handles that outlive their tween.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;
using tweentest::Frames;

// Starts tweens, ends them by different routes and checks the returned counts, the final values
// and the order of callbacks. The Identity fixture keeps four tweens running and collects their
// callbacks in one log, which its tests compare as a whole. The other fixtures begin with no
// tweens: they end tweens from inside callbacks, destroy the objects being written, and use
// handles after their tween has gone. Time moves only when a test steps the engine, so the frame
// count decides what has run.
class Identity : public tweentest::TweenTest {
 protected:
  // Three objects with tweens: A has a move (id 7) and a looping spin, B a scale ("Scale"),
  // and one value tween has no target at all (id 7 too).
  void SetUp() override {
    TweenTest::SetUp();
    a = Make("A");
    b = Make("B");
    Tweens::Move(a->transform(), {1, 0, 0}, 1.0f).SetId(7).OnComplete([this] { log.push_back("move complete"); }).OnKill([this] { log.push_back("move kill"); });
    // Endless on purpose: with no final loop it has no end to jump to, which the completion tests
    // depend on.
    Tweens::LocalRotate(a->transform(), {0, 0, 90}, 1.0f).SetLoops(-1, LoopType::Incremental).OnKill([this] { log.push_back("spin kill"); });
    Tweens::Scale(b->transform(), 2.0f, 1.0f).SetId("Scale").OnComplete([this] { log.push_back("scale complete"); });
    Tweens::Virtual(0, 1, 1.0f, [this](float v) { value = v; }).SetId(7).OnComplete([this] { log.push_back("value complete"); });
    // Four frames are 0.0625 s of tweens that last a second, so all four are under way and
    // unfinished when a test body begins.
    Steps(4);
  }
  engine::GameObject* a = nullptr;
  engine::GameObject* b = nullptr;
  float value = 0;
  std::vector<std::string> log;
};

TEST_F(Identity, KillByTargetIdOrAllReturnsHowManyWereKilled) {
  EXPECT_TRUE(Tweens::IsTweening(a->transform()));
  EXPECT_EQ(Tweens::Kill(*a), 0);  // the object itself is not the transform
  // The counts use up the four tweens: two on A's transform here, then the value tween by id 7,
  // then the scale by its text id, which leaves nothing for KillAll.
  EXPECT_EQ(Tweens::Kill(a->transform()), 2);
  EXPECT_FALSE(Tweens::IsTweening(a->transform()));
  EXPECT_EQ(log, (std::vector<std::string>{"move kill", "spin kill"}));
  EXPECT_EQ(Tweens::KillById(7), 1);  // only the value tween is left with id 7
  EXPECT_EQ(Tweens::KillById("7"), 0);  // a text id is not an integer id
  EXPECT_EQ(Tweens::KillById("Scale"), 1);
  EXPECT_EQ(Tweens::KillAll(), 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Untouched from now on.
  Vec3 position = a->transform().Position();
  Vec3 scale = b->transform().LocalScale();
  float v = value;
  Steps(10);
  EXPECT_EQ(a->transform().Position(), position);
  EXPECT_EQ(b->transform().LocalScale(), scale);
  EXPECT_EQ(value, v);
}

TEST_F(Identity, KillWithCompleteRunsCompletionFirst) {
  // The spin is counted although it cannot complete: it is simply killed, so it logs only its
  // kill. The move jumps to its end first and logs both.
  EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
  EXPECT_EQ(a->transform().Position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"move complete", "move kill", "spin kill"}));
}

struct CompleteCase {
  const char* what;
  bool withCallbacks;
  int expectedCount;
  std::vector<std::string> expectedLog;
};

TEST_F(Identity, CompleteJumpsToTheEndAndSkipsEndlessLoops) {
  // Id 7 is shared by the move and the value tween, so one call ends both although they have no
  // target in common.
  EXPECT_EQ(Tweens::CompleteById(7, false), 2);
  EXPECT_EQ(a->transform().Position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"move kill"}));  // no completion callbacks, but ended
  log.clear();
  EXPECT_EQ(Tweens::Complete(a->transform()), 0);  // the endless spin is not completed
  EXPECT_TRUE(Tweens::IsTweening(a->transform()));
  // Two tweens are left here. The scale completes and the endless spin is passed over, which gives
  // a count of 1 and leaves one active.
  EXPECT_EQ(Tweens::CompleteAll(true), 1);
  EXPECT_EQ(b->transform().LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(log, (std::vector<std::string>{"scale complete"}));
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(Identity, SceneLoadCompletesQuietlyThenClearsEverything) {
  // The three finite tweens reach their end values here. This has to come before Clear, which
  // drops whatever is left, here the spin.
  EXPECT_EQ(Tweens::CompleteAll(false), 3);
  Tweens::Clear();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_FALSE(Tweens::IsTweening(a->transform()));
  // No completion callbacks; kill callbacks for the completed ones, none for the cleared spin.
  EXPECT_EQ(log, (std::vector<std::string>{"move kill"}));
  EXPECT_EQ(b->transform().LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(Identity, PauseAndPlayByTarget) {
  // The count covers tweens whose state changes, not those that match, so repeating the call gives
  // 0.
  EXPECT_EQ(Tweens::Pause(a->transform()), 2);
  EXPECT_EQ(Tweens::Pause(a->transform()), 0);  // already paused
  Vec3 held = a->transform().Position();
  Steps(5);
  EXPECT_EQ(a->transform().Position(), held);
  EXPECT_EQ(Tweens::Play(a->transform()), 2);
  Steps(1);
  EXPECT_NE(a->transform().Position(), held);
  // The earlier Play set A's two tweens running again, so all four can be paused.
  EXPECT_EQ(Tweens::PauseAll(), 4);
  EXPECT_EQ(Tweens::PlayAll(), 4);
}

// ---- ending tweens from inside callbacks ----------------------------------------------------

class Reentry : public tweentest::TweenTest {};

TEST_F(Reentry, ATweenKillsItselfFromItsUpdate) {
  int writes = 0, kills = 0;
  float x = 0;
  // Declared before the tween is made because the update callback captures it by reference; it
  // holds the real handle by the time a frame runs.
  Tween t;
  // The setter runs before OnUpdate within a frame, so the kill comes right after the third write
  // and the remaining seven frames add none.
  t = Tweens::To([&] { return x; }, [&](float v) { x = v; ++writes; }, 1.0f, 1.0f)
          .OnUpdate([&] { if (writes == 3) t.Kill(); })
          .OnKill([&] { ++kills; });
  Steps(10);
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Reentry, ATweenCompletesItselfFromItsUpdate) {
  int completes = 0, kills = 0, updates = 0;
  float x = 0;
  Tween t;
  t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 4.0f, 1.0f)
          .OnUpdate([&] {
            ++updates;
            // Completing must not call OnUpdate again, or the callback would re-enter itself. The
            // counts of 1 also show that the completion and kill callbacks each run once, although
            // the tween ends in the middle of its own update.
            t.Complete();
          })
          .OnComplete([&] { ++completes; })
          .OnKill([&] { ++kills; });
  Steps(5);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
}

TEST_F(Reentry, ACompletionKillsATweenThatWouldRunLaterInTheSameFrame) {
  float x = 0, y = 0;
  int yWrites = 0;
  Tween later;
  // Lasts two frames and is created first, so in frame 2 it completes before the other tween has
  // its turn.
  Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 2 * tweentest::kFrame).OnComplete([&] { later.Kill(); });
  later = Tweens::To([&] { return y; }, [&](float v) { y = v; ++yWrites; }, 1.0f, 1.0f);
  Steps(5);
  EXPECT_EQ(yWrites, 1);  // frame 1 only; killed before its frame-2 update
}

TEST_F(Reentry, CallbacksMayEndEverythingOrCompleteOthers) {
  std::vector<std::string> log;
  float x = 0, y = 0, z = 0;
  Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).OnStart([&] {
    // CompleteAll is called from inside the update and must cope with tweens vanishing as it goes.
    // It counts x and y; z is killed before its turn, so it stays at 0 and logs nothing.
    log.push_back("x start");
    // x itself (started by now) completes, then y, whose completion kills z before its turn.
    EXPECT_EQ(Tweens::CompleteAll(), 2);
  }).OnComplete([&] { log.push_back("x complete"); });
  Tweens::To([&] { return y; }, [&](float v) { y = v; }, 2.0f, 1.0f).OnComplete([&] {
    log.push_back("y complete");
    Tweens::KillAll();  // kills x and z from inside y's completion
  });
  Tweens::To([&] { return z; }, [&](float v) { z = v; }, 3.0f, 1.0f).OnComplete([&] { log.push_back("z complete"); });
  Steps(3);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"x start", "x complete", "y complete"}));
}

TEST_F(Reentry, ACompletionStartsTheNextTweenOfAChain) {
  // A rocking chain: each completion starts the next swing.
  auto* go = Make("Piece");
  int rocks = 0;
  // The function captures itself by reference, so it must stay in scope for as long as a
  // completion can still call it.
  std::function<void()> rock = [&] {
    ++rocks;
    Tweens::LocalRotate(go->transform(), {0, 0, rocks % 2 ? 1.0f : -1.0f}, 0.125f).SetId("Anim").OnComplete(rock);
  };
  rock();
  Seconds(1);
  // A swing lasts 0.125 s, or 8 frames, so one second holds eight completions; with the first call
  // made by hand that gives 9. The ninth swing has just started and is the one killed below, and
  // since a kill does not run the completion, the chain stops.
  EXPECT_EQ(rocks, 9);
  EXPECT_EQ(Tweens::KillById("Anim"), 1);
  Seconds(1);
  EXPECT_EQ(rocks, 9);
}

TEST_F(Reentry, ACallbackReplacesItself) {
  int first = 0, second = 0;
  Tween t = Tweens::Virtual(0, 1, 1.0f, [](float) {});
  // Captures a copy of the handle, which refers to the same tween. The first callback runs in
  // frame 1 and its replacement in frames 2 and 3, hence the counts 1 and 2.
  t.OnUpdate([&, t]() mutable {
    ++first;
    t.OnUpdate([&] { ++second; });
  });
  Steps(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);

  int once = 0, completes = 0;
  Tween u = Tweens::Virtual(0, 1, 1.0f, [](float) {}).OnComplete([&] { ++completes; });
  u.OnUpdate([&, u]() mutable {
    ++once;
    u.OnUpdate(nullptr);  // clearing itself sticks, and leaves the other callbacks alone
  });
  Steps(2);
  EXPECT_EQ(once, 1);
  u.Complete();
  EXPECT_EQ(completes, 1);
}

// ---- destroyed targets -------------------------------------------------------------------

class Counter : public engine::Component {
 public:
  // Kept inside the component so that a value tween outliving it would write to freed memory.
  int writes = 0;
};

class Destroyed : public tweentest::TweenTest {};

TEST_F(Destroyed, DestroyingTheTargetKillsItsTweensAndTheyNeverWriteAgain) {
  auto* go = Make("Doomed");
  auto* counter = go->AddComponent<Counter>();
  int kills = 0;
  Tween move = Tweens::Move(go->transform(), {5, 0, 0}, 1.0f).OnKill([&] { ++kills; });
  // A value tween has no target by itself; SetTarget ties its life to the component, so destroying
  // the object ends it too.
  Tween value = Tweens::Virtual(0, 1, 1.0f, [counter](float) { ++counter->writes; }).SetTarget(*counter).OnKill([&] { ++kills; });
  Tween punch = Tweens::PunchScale(go->transform(), {1, 1, 1}, 1.0f);
  Steps(3);
  EXPECT_EQ(counter->writes, 3);
  engine::Destroy(*go);
  Steps(1);  // destroyed at the end of this frame (after the tweens wrote once more)
  // Two and not three, because the punch has no kill callback.
  EXPECT_EQ(kills, 2);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_FALSE(punch.IsActive());
  Steps(10);  // AddressSanitizer would catch any write to the freed transform
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Destroyed, ATargetDestroyedFromItsOwnTweensCallbackIsNotTouchedAgain) {
  auto* go = Make("Burst");
  int kills = 0, updates = 0;
  Tweens::Move(go->transform(), {5, 0, 0}, 1.0f)
      .OnUpdate([&] {
        // Unlike Destroy, this removes the object at once, while its tween is still inside the
        // update. The tween must notice on return and run its kill callback just once.
        if (++updates == 2) eng->world().DestroyImmediate(*go);
      })
      .OnKill([&] { ++kills; });
  Steps(10);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(kills, 1);
}

TEST_F(Destroyed, AWrittenObjectDestroyedUnderAnotherTargetStillStopsTheTween) {
  auto* owner = Make("Owner");
  auto* moved = Make("Moved");
  // SetTarget changes the object the tween is found by, but the tween still writes to the moved
  // transform. Losing that transform has to end it even while the owner lives.
  Tween t = Tweens::Move(moved->transform(), {1, 1, 1}, 1.0f).SetTarget(owner->transform());
  Steps(2);
  eng->world().DestroyImmediate(*moved);
  EXPECT_FALSE(t.IsActive());
  Steps(5);
  EXPECT_TRUE(owner->IsAlive());
}

// ---- handles -----------------------------------------------------------------------------

class Handles : public tweentest::TweenTest {};

TEST_F(Handles, AnOldHandleNeverReachesTheTweenThatReusedItsSlot) {
  float x = 0, y = 0;
  Tween old = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, tweentest::kFrame);
  Steps(2);  // completed and recycled
  EXPECT_FALSE(old.IsActive());
  Tween fresh = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  // An assertion that stops the test, since without a shared slot the checks below would prove
  // nothing about stale handles.
  ASSERT_EQ(fresh.Ref().index, old.Ref().index);  // the same pooled slot
  // If any of these calls reached the new tween, its easing, delay or paused state would change
  // and y would not be 0.25 after a quarter of a second.
  old.SetEase(Ease::InQuad).SetDelay(3).Pause();
  old.Kill();
  old.Complete();
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_EQ(old.Elapsed(), 0);
  EXPECT_EQ(old.Target(), nullptr);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(y, 0.25f);
  // The two handles share an index and still differ, so equality rests on more than the slot.
  EXPECT_FALSE(old == fresh);
}

TEST_F(Handles, HandlesFromAnEarlierEngineAreInert) {
  float x = 0;
  Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
  // Reset first, because assigning the new engine directly would construct it while the old one
  // was still alive.
  eng.reset();
  engine::EngineConfig cfg;
  cfg.virtualClock = true;
  cfg.dataDir = dataDir;
  cfg.usePreferences = false;
  eng = std::make_unique<engine::Engine>(cfg);
  float y = 0;
  Tween fresh = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f);
  EXPECT_FALSE(t.IsActive());
  // The old handle must do nothing here, even though the new engine has a tween of its own that it
  // could be mistaken for.
  t.Kill();
  EXPECT_TRUE(fresh.IsActive());
}

}  // namespace
