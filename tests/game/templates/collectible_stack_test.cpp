// The collectible stack: adding items over real time, the trail following its leader every
// physics step, the wave, and the two removals, through the real frame loop.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/resources.h"
#include "game/templates/collectible_stack_handler.h"
#include "tests/game/templates/templates_fixture.h"

namespace {

using engine::Json;
using engine::Vec3;

class CollectibleStackTest : public templates_test::TemplatesTest {
 protected:
  /// A leader at `leaderAt` and a stack of the assets' StackItem template following it.
  CollectibleStackHandler* MakeStack(Vec3 leaderAt = {1, 2, 3}, const char* way = "up", bool wave = false) {
    leader = World().CreateObject("Leader");
    leader->transform().SetPosition(leaderAt);
    engine::GameObject* go = Build({{"name", "Stack"},
                                    {"components", Json::array({Json{{"type", "CollectibleStackHandler"}, {"stackObject", "StackItem"},
                                                                     {"CollectWay", way}, {"isMexicanWaveOn", wave}}})}});
    auto* h = go->GetComponent<CollectibleStackHandler>();
    h->initTransform = &leader->transform();
    h->OnStackListUpdated.Add([this, h] {
      updates.push_back({engine::Time::RealtimeSinceStartup(), h->stackList.size()});
    });
    return h;
  }
  std::vector<int> Indices(const CollectibleStackHandler& h) const {
    std::vector<int> out;
    for (const auto& item : h.stackList) out.push_back(item ? item->stackIndex : -99);
    return out;
  }
  /// Adds `n` items and lets the add routine finish.
  void Fill(CollectibleStackHandler& h, int n) {
    h.AddCollectableAsync(n);
    Step(5 * n);
    ASSERT_EQ(static_cast<int>(h.stackList.size()), n);
  }

  struct Update {
    double realtime;
    size_t count;
  };
  std::vector<Update> updates;
  engine::GameObject* leader = nullptr;
};

TEST_F(CollectibleStackTest, ThreeItemsJoinAnEmptyStackEightyMillisecondsApartWithIndicesZeroOneTwo) {
  CollectibleStackHandler* h = MakeStack();
  EXPECT_EQ(h->LastCollectablePos(), (Vec3{1, 2, 3})) << "an empty trail's last position is the leader's";
  h->AddCollectableAsync(3);
  // The first item comes at once, at the leader's position, before anything has moved it.
  ASSERT_EQ(h->stackList.size(), 1u);
  EXPECT_EQ(h->stackList[0]->transform().Position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(h->stackList[0]->transform().Rotation(), engine::Quat::Identity());
  EXPECT_TRUE(h->asyncRoutine.IsRunning());
  Step(30);
  ASSERT_EQ(updates.size(), 3u);
  for (size_t i = 0; i < updates.size(); ++i) {
    EXPECT_EQ(updates[i].count, i + 1);
    if (i > 0) EXPECT_NEAR(updates[i].realtime - updates[i - 1].realtime, 0.08, 1e-4) << "item " << i;
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2}), Indices(*h));
  EXPECT_FALSE(h->asyncRoutine.IsRunning());
  EXPECT_TRUE(h->asyncRoutine.Empty()) << "the finished routine's handle is cleared";
}

TEST_F(CollectibleStackTest, AddsGoOnAtTimeScaleZeroAndANewAddReplacesARunningOne) {
  CollectibleStackHandler* h = MakeStack();
  engine::Time::SetTimeScale(0);  // the interval is real time
  h->AddCollectableAsync(5);
  Step(4);  // 0.08 s: the second item
  EXPECT_EQ(h->stackList.size(), 2u);
  h->AddCollectableAsync(1);  // stops the first add: 3 in all, not 7
  Step(40);
  EXPECT_EQ(h->stackList.size(), 3u);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), Indices(*h));
}

TEST_F(CollectibleStackTest, TheTrailSettlesBehindItsLeaderAlongEachWay) {
  struct Case {
    const char* way;
    Vec3 unit;
  };
  const Case cases[] = {{"up", {0, 1, 0}}, {"back", {0, 0, -1}}, {"forward", {0, 0, 1}}, {"left", {-1, 0, 0}}, {"right", {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    CollectibleStackHandler* h = MakeStack({0, 0, 0}, c.way);
    EXPECT_EQ(h->wayVector, c.unit);
    Fill(*h, 3);
    leader->transform().SetPositionAndRotation({4, 0, 0}, engine::Quat::Euler(0, 90, 0));
    // One physics step closes smoothSpeed × step = 10 × 0.02 = a fifth of item 0's distance.
    const Vec3 before = h->stackList[0]->transform().Position();
    Step();
    EXPECT_TRUE(engine::Approximately(h->stackList[0]->transform().Position(), engine::Lerp(before, {4, 0, 0}, 0.2f), 1e-4f));
    Step(150);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(engine::Approximately(h->stackList[i]->transform().Position(), Vec3{4, 0, 0} + c.unit * (1.2f * static_cast<float>(i)), 1e-3f))
          << "item " << i;
      EXPECT_LT(engine::Angle(h->stackList[i]->transform().Rotation(), leader->transform().Rotation()), 0.1f) << "item " << i;
    }
    engine::Destroy(h->gameObject());
    engine::Destroy(*leader);
    Step();
  }
}

TEST_F(CollectibleStackTest, TheWaveRunsFromTheLastItemAndEveryModelReturnsToItsSize) {
  CollectibleStackHandler* h = MakeStack({0, 0, 0}, "up", true);
  h->AddCollectableAsync(3);
  // When each model holder first grows, in seconds of game time.
  std::vector<double> grew(3, -1);
  double peak = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    for (size_t i = 0; i < 3 && i < h->stackList.size(); ++i) {
      const float s = h->stackList[i]->modelHolder->LocalScale().x;
      peak = std::max(peak, static_cast<double>(s));
      if (s > 1.0001f && grew[i] < 0) grew[i] = engine::Time::GameTime();
    }
  }
  ASSERT_GT(grew[0], 0) << "the wave did not reach item 0";
  EXPECT_LT(grew[2], grew[1]);
  EXPECT_LT(grew[1], grew[0]);
  // One step of 1/15 s, seen on 0.02 s frames.
  EXPECT_NEAR(grew[1] - grew[2], 1.0 / 15, 0.021);
  EXPECT_NEAR(grew[0] - grew[2], 2.0 / 15, 0.021);
  EXPECT_NEAR(peak, 1.5, 0.05);
  for (const auto& item : h->stackList) EXPECT_EQ(item->modelHolder->LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(CollectibleStackTest, RemovingTheLastItemWithEitherOperationDestroysItAndKeepsTheOthersIndices) {
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "RemoveAtFromGivenIndexOfList" : "RemoveAtGivenIndexOfList");
    CollectibleStackHandler* h = MakeStack();
    Fill(*h, 3);
    engine::Ref<StackObject> last = h->stackList[2];
    updates.clear();
    if (cut) h->RemoveAtFromGivenIndexOfList(2);
    else h->RemoveAtGivenIndexOfList(2);
    EXPECT_EQ(updates.size(), 1u);
    Step();
    EXPECT_FALSE(last) << "the removed item's object is destroyed";
    EXPECT_EQ((std::vector<int>{0, 1}), Indices(*h));
    engine::Destroy(h->gameObject());
    Step();
  }
}

TEST_F(CollectibleStackTest, RemovingInsideTheTrail) {
  CollectibleStackHandler* h = MakeStack();
  Fill(*h, 5);
  std::vector<engine::Ref<StackObject>> items(h->stackList.begin(), h->stackList.end());

  // One item out of the middle: destroyed, the later ones move up.
  h->RemoveAtGivenIndexOfList(1);
  Step();
  EXPECT_FALSE(items[1]);
  ASSERT_EQ(h->stackList.size(), 4u);
  EXPECT_EQ(h->stackList[1], items[2]);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Indices(*h));

  // Cutting at 1 drops everything from the end down to 1, one re-indexing each; the dropped
  // items are left where they are, alive.
  updates.clear();
  h->RemoveAtFromGivenIndexOfList(1);
  EXPECT_EQ(updates.size(), 3u);
  ASSERT_EQ(h->stackList.size(), 1u);
  const Vec3 left = items[4]->transform().Position();
  Step(20);
  for (int i : {2, 3, 4}) EXPECT_TRUE(items[static_cast<size_t>(i)]) << "item " << i;
  EXPECT_EQ(items[4]->transform().Position(), left) << "a dropped item no longer follows";

  // Positions outside the trail change nothing; the bad ones say so.
  bolt_test::LogCapture log;
  updates.clear();
  h->RemoveAtFromGivenIndexOfList(5);
  h->RemoveAtFromGivenIndexOfList(-1);
  h->RemoveAtGivenIndexOfList(1);
  h->RemoveAtGivenIndexOfList(-1);
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(h->stackList.size(), 1u);
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(log.Contains("WARN CollectibleStackHandler on 'Stack(Clone)': no item at 1 (the stack holds 1)"));
}

TEST_F(CollectibleStackTest, CuttingStopsARunningAdd) {
  CollectibleStackHandler* h = MakeStack();
  h->AddCollectableAsync(5);
  Step(4);
  ASSERT_EQ(h->stackList.size(), 2u);
  h->RemoveAtFromGivenIndexOfList(7);  // beyond the end: only the add stops
  EXPECT_FALSE(h->asyncRoutine.IsRunning());
  Step(40);
  EXPECT_EQ(h->stackList.size(), 2u);
}

TEST_F(CollectibleStackTest, ItemsDestroyedElsewhereLeaveTheTrail) {
  CollectibleStackHandler* h = MakeStack();
  Fill(*h, 3);
  engine::Destroy(h->stackList[1]->gameObject());
  Step(2);
  ASSERT_EQ(h->stackList.size(), 2u);
  EXPECT_EQ((std::vector<int>{0, 1}), Indices(*h));
  Step(100);
  EXPECT_TRUE(engine::Approximately(h->stackList[1]->transform().Position(), Vec3{1, 2 + 1.2f, 3}, 1e-3f));
}

TEST_F(CollectibleStackTest, MissingTemplateOrLeaderIsLoggedAndNothingBreaks) {
  bolt_test::LogCapture log;
  CollectibleStackHandler* h = MakeStack();
  h->stackObject = nullptr;
  h->AddCollectableAsync(2);
  Step(10);
  EXPECT_TRUE(h->stackList.empty());
  EXPECT_TRUE(log.Contains("ERROR CollectibleStackHandler on 'Stack(Clone)': no stack object template; nothing is added"));

  // A template whose root has no StackObject: its copy is removed again.
  auto t = std::make_unique<engine::Template>();
  t->SetRoot(Json{{"name", "Plain"}});
  h->stackObject = static_cast<engine::Template*>(Eng().Assets().Add("Plain", std::move(t)));
  h->AddCollectableAsync(1);
  Step();
  EXPECT_TRUE(h->stackList.empty());
  EXPECT_EQ(World().FindObjectByName("Plain(Clone)"), nullptr);
  EXPECT_TRUE(log.Contains("has no StackObject"));

  h->stackObject = engine::Resources::Load<engine::Template>("StackItem");
  h->initTransform = nullptr;
  h->AddCollectableAsync(2);
  Step(20);
  EXPECT_EQ(h->stackList.size(), 2u);
  EXPECT_EQ(h->LastCollectablePos(), (Vec3{0, 0, 0}));
  int errors = 0;
  for (const auto& l : log.lines) errors += l.find("no init transform to follow") != std::string::npos;
  EXPECT_EQ(errors, 1) << "logged once, not every physics step";
}

}  // namespace
