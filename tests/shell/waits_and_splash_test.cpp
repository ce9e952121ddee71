// Pooled waits and the splash label that uses them.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "shell/better_wait_for_seconds.h"
#include "engine/render/sprite.h"
#include "engine/scene/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/game_configs_so.h"
#include "shell/splash_loading_screen.h"
#include "tests/shell/shell_fixture.h"

namespace {

using Qarv::Vantle::SceneManagement::SplashLoadingScreen;
using shell_test::ShellTest;

class Waiter : public engine::Component {
 public:
  std::vector<size_t> pooledDuringWaits;
  // Grows by one as each wait ends, so its size doubles as the progress counter the tests poll.
  std::vector<float> doneAt;
  // The same flag picks the wait and the clock for its time stamp, so the recorded times are
  // comparable with a start time read from that clock.
  engine::Routine ThreeWaits(bool realtime) {
    for (int i = 0; i < 3; ++i) {
      if (realtime) co_await BetterWaitForSeconds::WaitRealtime(1);
      else co_await BetterWaitForSeconds::Wait(1);
      doneAt.push_back(static_cast<float>(realtime ? engine::Time::RealtimeSinceStartup() : engine::Time::GameTime()));
    }
  }
};

TEST_F(ShellTest, RepeatedWaitsTakeAndReturnThePooledObjects) {
  for (bool realtime : {false, true}) {
    SCOPED_TRACE(realtime ? "real time" : "scaled time");
    auto pooled = [&] { return realtime ? BetterWaitForSeconds::PooledRealtimeCount() : BetterWaitForSeconds::PooledCount(); };
    // The real-time pass starts after the scaled one, so each pool must be full on its own count
    // here.
    ASSERT_EQ(pooled(), BetterWaitForSeconds::POOL_INITIAL_SIZE);
    const float start = static_cast<float>(realtime ? engine::Time::RealtimeSinceStartup() : engine::Time::GameTime());
    Waiter* w = Make<Waiter>("Waiter");
    w->StartRoutine(w->ThreeWaits(realtime));
    // Three one-second waits need about 180 frames at 60 a second; 240 leave room to see the pool
    // after the routine has ended.
    for (int frame = 0; frame < 4 * 60; ++frame) {
      // A finished wait goes back and the next is taken within one step, so the count seen between
      // steps stays at 4 until the third wait ends.
      eng->Step();
      // One object is out while a wait runs, none once the routine is done.
      EXPECT_EQ(pooled(), w->doneAt.size() < 3 ? 4u : 5u) << "frame " << frame;
    }
    ASSERT_EQ(w->doneAt.size(), 3u);
    EXPECT_EQ(pooled(), 5u);
    // Each wait may overrun a little and the next starts from there, so the slack covers the sum:
    // the third wait must end within about 0.058 s of 3 s.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(w->doneAt[i] - start, (i + 1) * 1.0f, 3.5f / 60) << i;
  }
}

TEST_F(ShellTest, RealtimeWaitsGoOnWhileTimeIsFrozen) {
  Waiter* w = Make<Waiter>("Waiter");
  engine::Time::SetTimeScale(0);
  w->StartRoutine(w->ThreeWaits(true));
  // 200 frames are about 3.3 s, enough for three real seconds although game time stands still.
  Steps(200);
  EXPECT_EQ(w->doneAt.size(), 3u);

  Waiter* scaled = Make<Waiter>("Scaled");
  scaled->StartRoutine(scaled->ThreeWaits(false));
  Steps(200);
  EXPECT_TRUE(scaled->doneAt.empty());
  engine::Time::SetTimeScale(1);
}

TEST_F(ShellTest, PoolTakesBackOnlyItsOwnObjectsOnce) {
  const size_t before = BetterWaitForSeconds::PooledCount();
  // Made on the stack and not taken from the pool; a pool that kept it would hold a dangling
  // object after this test.
  BetterWaitForSeconds::WaitForSeconds stranger;
  BetterWaitForSeconds::Pool(stranger);
  EXPECT_EQ(BetterWaitForSeconds::PooledCount(), before);
  {
    auto taken = BetterWaitForSeconds::Wait(0);
    EXPECT_EQ(BetterWaitForSeconds::PooledCount(), before - 1);
    // The call that finds the wait over also returns the object, while the lease `taken` is still
    // in scope.
    EXPECT_FALSE(taken->KeepWaiting()) << "a zero wait is over at once";
    EXPECT_EQ(BetterWaitForSeconds::PooledCount(), before);
    BetterWaitForSeconds::Pool(taken.Get());
    EXPECT_EQ(BetterWaitForSeconds::PooledCount(), before) << "returned twice, pooled once";
    // Out again under a new lease: the old lease's end must not pull it from its new holder.
    auto again = BetterWaitForSeconds::Wait(5);
    // The object returned last is handed out next, so two leases now name the same object and only
    // the newer one holds it.
    EXPECT_EQ(&again.Get(), &taken.Get());
  }
  // Locals die in reverse order: `again` returns the object first, then the stale `taken` ends and
  // must not add it a second time.
  EXPECT_EQ(BetterWaitForSeconds::PooledCount(), before);
}

TEST_F(ShellTest, AStoppedRoutineGivesItsWaitBack) {
  Waiter* w = Make<Waiter>("Waiter");
  w->StartRoutine(w->ThreeWaits(false));
  // Ten frames are a sixth of a second, so the routine is stopped in the middle of its first wait.
  Steps(10);
  EXPECT_EQ(BetterWaitForSeconds::PooledCount(), 4u);
  engine::Destroy(w->gameObject());
  Steps(1);
  EXPECT_EQ(BetterWaitForSeconds::PooledCount(), 5u);
}

TEST_F(ShellTest, SplashLabelCyclesEveryHalfSecond) {
  engine::GameObject* canvas = eng->world().CreateObject("Splash");
  auto* label = eng->world().CreateObject("LoadingText")->AddComponent<engine::Text>();
  // Kept inactive until the label is assigned, so that activation finds it; the first text is read
  // right after activation, before a frame has run.
  canvas->SetActive(false);
  auto* splash = canvas->AddComponent<SplashLoadingScreen>();
  splash->loadingText = label;
  canvas->SetActive(true);

  std::vector<std::pair<float, std::string>> shown = {{0.0f, label->GetText()}};
  // 125 frames are about 2.08 s: past the fifth text at 2.0 s, short of a sixth at 2.5 s.
  for (int frame = 0; frame < 2 * 60 + 5; ++frame) {
    eng->Step();
    if (label->GetText() != shown.back().second) shown.push_back({engine::Time::GameTime(), label->GetText()});
  }
  const std::pair<float, const char*> expected[] = {
      {0.0f, "LOADING."}, {0.5f, "LOADING.."}, {1.0f, "LOADING..."}, {1.5f, "LOADING"}, {2.0f, "LOADING."}};
  // Stops the test on a mismatch, since the loop below indexes `expected` by the size of `shown`.
  ASSERT_EQ(shown.size(), std::size(expected));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].second, expected[i].second) << i;
    // Game time is a float sum of frame times: a wait may end one frame after the exact moment.
    EXPECT_GE(shown[i].first, expected[i].first - 1e-4f) << i;
    // Lateness adds up by a frame per text: the fourth, due at 1.5 s, may come as late as about
    // 1.567 s.
    EXPECT_LE(shown[i].first, expected[i].first + (i + 1) * 1.01f / 60) << i;
  }
}

TEST_F(ShellTest, SplashSetupShowsTheProductNameInCapitals) {
  engine::GameObject* canvas = eng->world().CreateObject("Splash");
  auto* name = eng->world().CreateObject("Name")->AddComponent<engine::Text>();
  auto* icon = eng->world().CreateObject("Icon")->AddComponent<engine::RawImage>();
  auto* splash = canvas->AddComponent<SplashLoadingScreen>();
  splash->productNameText = name;
  splash->gameIconAnimation = icon;
  auto* configs = Qarv::Vantle::GameConfigsSO::GetGameConfigsSO();
  ASSERT_NE(configs, nullptr);
  configs->icon = static_cast<engine::Texture*>(
      engine::Resources::CurrentOrNull()->Add("TestIcon", engine::Texture::Procedural(engine::ProceduralShape::RoundedRect, 64, 64, 8)));
  // Runs after the icon is stored in the configs, since the image is expected to show that same
  // texture.
  splash->Setup();
  EXPECT_EQ(name->GetText(), "BOLT DRIFT");
  EXPECT_EQ(icon->GetTexture(), configs->icon);
}

}  // namespace
