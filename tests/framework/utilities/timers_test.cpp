// Timers advanced by the real manager through engine frames (virtual clock, 50 fps: 0.02 s each),
// and the routine wait with a time limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "framework/utilities/timer.h"
#include "framework/utilities/timer_manager.h"
#include "framework/utilities/wait_until_with_timeout.h"
#include "utilities_fixture.h"

namespace utilities_test {
namespace {

using Qarv::Vantle::Utilities::Timer;
using Qarv::Vantle::Utilities::TimerManager;
using Qarv::Vantle::Utilities::WaitUntilWithTimeout;

class TimersTest : public UtilitiesTest {};

// The frame on which each run happened, by period 0.1 s (5 frames).
TEST_F(TimersTest, RunCountsAndEndCallbackByIterationAndImmediateTrigger) {
  struct Case {
    int32_t iteration;
    bool immediate;
    std::vector<int64_t> runs;  // frames with a run in the first 30 (0 = at creation)
    int64_t endsAt;             // frame of OnTimerEnds, -1 never
  };
  const Case cases[] = {
      {-1, false, {5, 10, 15, 20, 25, 30}, -1},
      {2, false, {5, 10}, 15},
      {0, false, {}, 5},
      {2, true, {0, 5}, 10},
      {0, true, {0, 5, 10, 15, 20, 25, 30}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "iteration " << c.iteration << " immediate " << c.immediate);
    std::vector<int64_t> runs;
    int64_t endsAt = -1;
    int64_t frame = 0;
    auto t = Timer::Create([&] { runs.push_back(frame); }, 0.1f, c.iteration, c.immediate);
    t->OnTimerEnds = [&] { endsAt = frame; };
    for (frame = 1; frame <= 30; ++frame) eng->Step();
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(endsAt, c.endsAt);
    EXPECT_EQ(TimerManager::Instance()->_timers().size(), c.endsAt < 0 ? 1u : 0u);
    Timer::StopAllTimers("");
  }
}

TEST_F(TimersTest, FoundAndStoppedByIdInRegistrationOrder) {
  int firstRuns = 0, secondRuns = 0;
  auto first = Timer::Create([&] { ++firstRuns; }, 0.02f, "a");
  auto second = Timer::Create([&] { ++secondRuns; }, 0.02f, "a");
  EXPECT_EQ(Timer::GetTimer("a"), first);
  EXPECT_EQ(Timer::GetTimer("A"), nullptr);  // case-sensitive
  Timer::StopTimer("missing");                // nothing happens
  Timer::StopTimer("a");
  EXPECT_TRUE(Timer::IsFuncActive("a"));
  EXPECT_EQ(Timer::GetTimer("a"), second);
  Steps(3);
  EXPECT_EQ(firstRuns, 0);  // a stopped timer is never advanced again
  EXPECT_EQ(secondRuns, 3);
  Timer::StopAllTimers("a");
  EXPECT_FALSE(Timer::IsFuncActive("a"));
  Steps(2);
  EXPECT_EQ(secondRuns, 3);

  // Creating with stop-all-of-the-same-ID clears namesakes first, the unnamed ones included.
  Timer::Create([] {}, 1.f);
  Timer::Create([] {}, 1.f, "keep");
  auto fresh = Timer::Create([] {}, 1.f, "", true);
  ASSERT_EQ(TimerManager::Instance()->_timers().size(), 2u);
  EXPECT_EQ(TimerManager::Instance()->_timers()[1], fresh);
}

TEST_F(TimersTest, ScaledTimersStandStillAtTimeScaleZeroAndUnscaledRunOn) {
  int scaled = 0, unscaled = 0;
  Timer::Create([&] { ++scaled; }, 0.05f, false, std::string("s"));
  Timer::Create([&] { ++unscaled; }, 0.05f, true, std::string("u"));
  engine::Time::SetTimeScale(0);
  Steps(10);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 3);  // 0.2 s of real time, period 0.05 s carried without drift (0.06, 0.12, 0.18)
  engine::Time::SetTimeScale(1);
}

TEST_F(TimersTest, LongFrameRunsOnceAndCarriesTheOvershoot) {
  int runs = 0;
  engine::Application::SetTargetFrameRate(4);  // frames of 0.25 s on the virtual clock
  auto t = Timer::Create([&] { ++runs; }, 0.1f);
  eng->Step();
  EXPECT_EQ(runs, 1);  // at most once per frame, however long
  EXPECT_NEAR(t->interval, -0.05f, 1e-5);  // -0.15 of overshoot, then the period added back
  eng->Step();
  EXPECT_EQ(runs, 2);
  EXPECT_NEAR(t->interval, -0.2f, 1e-5);
}

TEST_F(TimersTest, EndingTimerDoesNotSkipTheNextAndActionsMayAddOrStopTimers) {
  std::vector<std::string> order;
  Timer::Create([] {}, 0.02f, std::string("ends"), 0);
  Timer::Create([&] { order.push_back("after"); }, 0.02f, "after", 1);
  int added = 0;
  auto self = Timer::Create([&] {
    order.push_back("self");
    Timer::StopTimer("self");  // the rest of this expiry has no effect
    Timer::Create([&] { ++added; }, 0.01f, "added", 1);
  }, 0.02f, "self");
  eng->Step();
  EXPECT_EQ(order, (std::vector<std::string>{"after", "self"}));
  EXPECT_EQ(added, 1);  // appended during the walk and advanced in the same frame
  EXPECT_FALSE(Timer::IsFuncActive("ends"));
  EXPECT_FALSE(Timer::IsFuncActive("self"));
  EXPECT_EQ(self->iteration, -2);  // the holder can still read it
}

TEST_F(TimersTest, SetBaseIntervalKeepsTheCountdownUnderWay) {
  std::vector<int64_t> runs;
  int64_t frame = 0;
  engine::Application::SetTargetFrameRate(64);  // frames of 1/64 s: the sums are exact in float
  auto t = Timer::Create([&] { runs.push_back(frame); }, 0.125f);
  for (frame = 1; frame <= 2; ++frame) eng->Step();
  t->SetBaseInterval(0.25f);
  EXPECT_EQ(t->GetBaseInterval(), 0.25f);
  for (frame = 3; frame <= 30; ++frame) eng->Step();
  EXPECT_EQ(runs, (std::vector<int64_t>{8, 24}));
}

TEST_F(TimersTest, ThrowingOrMissingActionIsLoggedAndOthersRunOn) {
  int good = 0;
  Timer::Create([] { throw std::runtime_error("broken timer"); }, 0.02f, "bad");
  Timer::Create(nullptr, 0.02f, "empty");
  Timer::Create([&] { ++good; }, 0.02f, "good");
  Steps(2);
  EXPECT_EQ(good, 2);
  EXPECT_EQ(LinesWith("broken timer").size(), 1u);
  EXPECT_EQ(LinesWith("has no action").size(), 1u);
  EXPECT_FALSE(Timer::IsFuncActive("bad"));
}

TEST_F(TimersTest, ManagerReplacingADestroyedOneStartsEmptyAndPlacedManagerTakesOver) {
  int runs = 0;
  Timer::Create([&] { ++runs; }, 0.02f);
  TimerManager* first = TimerManager::Instance();
  const uint64_t firstId = first->InstanceId();  // ids are never reused; addresses may be
  EXPECT_EQ(first->gameObject().Name(), "TimerManager");
  engine::Destroy(first->gameObject());
  eng->Step();  // the manager still ticks in the frame it is destroyed
  EXPECT_EQ(runs, 1);
  TimerManager* second = TimerManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->InstanceId(), firstId);
  EXPECT_TRUE(second->_timers().empty());
  Timer::Create([&] { ++runs; }, 0.02f);
  eng->Step();
  EXPECT_EQ(runs, 2);  // only the new timer: the old registry went with its manager

  auto* placed = eng->world().CreateObject("Placed")->AddComponent<TimerManager>();
  EXPECT_EQ(TimerManager::Instance(), placed);
}

engine::Routine WaitThenMark(WaitUntilWithTimeout& wait, int64_t& resumedAt) {
  co_await wait;
  resumedAt = engine::Time::FrameCount();
}

class Waiter : public engine::Component {};

TEST_F(TimersTest, WaitUntilWithTimeoutResumesOnConditionOrLimit) {
  struct Case {
    bool holds;
    float timeout;
    int64_t framesToResume;
  };
  // A true condition resumes at the first ask; a false one once the summed time exceeds 0.1 s
  // (0.12 s after six 0.02 s frames).
  for (const Case& c : {Case{true, 10.f, 1}, Case{false, 0.1f, 6}}) {
    auto* w = eng->world().CreateObject("Waiter")->AddComponent<Waiter>();
    WaitUntilWithTimeout wait([&] { return c.holds; }, c.timeout);
    int64_t resumedAt = -1;
    const int64_t start = engine::Time::FrameCount();
    w->StartRoutine(WaitThenMark(wait, resumedAt));
    Steps(10);
    EXPECT_EQ(resumedAt - start, c.framesToResume) << "holds " << c.holds;
    engine::Destroy(w->gameObject());
    eng->Step();
  }
}

}  // namespace
}  // namespace utilities_test
