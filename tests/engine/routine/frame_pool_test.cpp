// The memory of routines: starting and ending routines in steady play allocates nothing once a
// frame of each size has been freed; frames are reused, large ones come from the heap; a routine
// that was never started may outlive its engine; and under AddressSanitizer a use of a freed
// frame is still caught while it waits for reuse.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/routine/detail/frame_pool.h"
#include "engine/routine/routine.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_folder.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROUTINE_TEST_ASAN 1
#endif
#endif

namespace {

using namespace engine;

class Player : public Component {
 public:
  int ticks = 0, children = 0, big = 0;

  Routine Tick() {
    co_await NextFrame();
    co_await WaitSeconds(0.02f);
    ++ticks;
  }
  Routine Child() {
    co_await NextFrame();
    ++children;
  }
  Routine Parent() {
    co_await Child();
    RoutineHandle h = StartRoutine(Child());
    co_await h;
  }
  // A frame larger than any kept size class.
  Routine Big() {
    std::array<char, 8192> scratch{};
    co_await NextFrame();
    scratch[scratch.size() - 1] = 1;
    big += scratch.back();
  }
};

class RoutineMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;
    cfg.dataDir = data_.Path();
    cfg.usePreferences = false;
    eng = std::make_unique<Engine>(cfg);
    player = eng->world().CreateObject("Player")->AddComponent<Player>();
  }
  // One frame of play: two routines start (one of them a parent waiting on children).
  void Frame() {
    player->StartRoutine(player->Tick());
    player->StartRoutine(player->Parent());
    eng->Step();
  }

  bolt_test::TempFolder data_{"bolt-routine-memory-"};
  std::unique_ptr<Engine> eng;
  Player* player = nullptr;
};

TEST_F(RoutineMemory, SteadyStartsAndEndsAllocateNothingOnceWarm) {
  for (int i = 0; i < 10; ++i) Frame();  // warm: frames, states and the live list grow
  const int ticks = player->ticks, children = player->children;
  const long long allocations = bolt_test::AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) Frame();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(player->ticks - ticks, 100) << "every counted routine ran to its end";
  EXPECT_EQ(player->children - children, 200);
}

TEST_F(RoutineMemory, EndedFramesAreKeptAndReused) {
  detail::FramePool& pool = eng->Routines().Frames();
  for (int i = 0; i < 10; ++i) Frame();
  for (int i = 0; i < 5; ++i) eng->Step();  // let every routine end
  EXPECT_EQ(eng->Routines().Count(), 0u);
  const size_t kept = pool.Kept();
  EXPECT_GT(kept, 0u);
  for (int i = 0; i < 50; ++i) Frame();
  for (int i = 0; i < 5; ++i) eng->Step();
  EXPECT_EQ(pool.Kept(), kept) << "the same blocks served again; none added";
}

TEST_F(RoutineMemory, FramesBeyondTheLargestClassComeFromTheHeapAndWork) {
  player->StartRoutine(player->Big());
  player->StartRoutine(player->Big());
  eng->Step();
  eng->Step();
  EXPECT_EQ(player->big, 2);
  EXPECT_EQ(eng->Routines().Frames().Outstanding(), 0u);
}

TEST_F(RoutineMemory, StoppedRoutinesGiveTheirFramesBack) {
  detail::FramePool& pool = eng->Routines().Frames();
  for (int i = 0; i < 20; ++i) player->StartRoutine(player->Tick());
  EXPECT_GT(pool.Outstanding(), 0u);
  player->StopAllRoutines();
  eng->Step();  // the stopped states leave the live list
  EXPECT_EQ(pool.Outstanding(), 0u);
}

TEST(RoutineMemoryLifetime, ARoutineNeverStartedMayOutliveItsEngine) {
  bolt_test::TempFolder data("bolt-routine-outlive-");
  Routine kept;
  {
    EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.dataDir = data.Path();
    cfg.usePreferences = false;
    Engine eng(cfg);
    auto* p = eng.world().CreateObject("Player")->AddComponent<Player>();
    kept = p->Tick();  // made from the engine's pool, never started
    p->StartRoutine(p->Tick());
    eng.Step();
  }
  // The pool closed with the engine but stays until this last frame goes (ASan and LSan watch).
  kept = Routine();
  EXPECT_FALSE(kept.Valid());
}

#ifdef ROUTINE_TEST_ASAN
// A frame created and destroyed in plain sight of the optimiser may be moved to the stack,
// where nothing would catch the read: the destruction happens where it cannot see.
[[gnu::noinline]] void DestroyOutOfSight(std::coroutine_handle<> handle) { handle.destroy(); }
#endif

TEST(RoutineMemoryAsan, UseOfAFreedFrameIsCaught) {
#ifndef ROUTINE_TEST_ASAN
  GTEST_SKIP() << "needs AddressSanitizer";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        bolt_test::TempFolder data("bolt-routine-asan-");
        EngineConfig cfg;
        cfg.virtualClock = true;
        cfg.dataDir = data.Path();
        cfg.usePreferences = false;
        Engine eng(cfg);
        auto* p = eng.world().CreateObject("Player")->AddComponent<Player>();
        Routine r = p->Tick();
        auto handle = r.Release();
        volatile char* frame = static_cast<char*>(handle.address());
        DestroyOutOfSight(handle);  // back to the pool, kept for reuse
        char c = frame[0];
        (void)c;
      },
      "use-after-poison");
#endif
}

}  // namespace
