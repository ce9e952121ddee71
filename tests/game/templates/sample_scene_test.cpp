// The authored sample scene: the leader walks through collectible triggers and an obstacle
// trigger (real physics), its stack grows, is cut, and its animator moves between states.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/templates/collectible_stack_handler.h"
#include "game/templates/player.h"
#include "tests/game/templates/templates_fixture.h"

namespace {

class SampleSceneTest : public templates_test::TemplatesTest {};

TEST_F(SampleSceneTest, PickupsGrowTheStackAndTheObstacleCutsItInHalf) {
  bolt_test::LogCapture log;
  std::string error;
  ASSERT_TRUE(Eng().Scenes().LoadNow("CollectibleStackSample", engine::LoadSceneMode::Single, &error)) << error;
  auto* stack = engine::FindObjectOfType<CollectibleStackHandler>();
  ASSERT_NE(stack, nullptr);
  ASSERT_NE(Player::Instance(), nullptr);
  auto* animator = Player::Instance()->gameObject().GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  Step(2);
  EXPECT_EQ(animator->CurrentStateName(), "Attack") << "TestAnimation's trigger on the first frame";

  Step(100);  // 2.04 s: three collectibles, two items each
  EXPECT_EQ(stack->stackList.size(), 6u);
  EXPECT_EQ(World().FindObjectByName("Collectible 1"), nullptr) << "a collectible is used up";
  EXPECT_EQ(animator->GetInteger("Health"), 6);

  Step(50);  // 3.04 s: through the obstacle
  EXPECT_EQ(stack->stackList.size(), 3u);
  EXPECT_TRUE(log.Contains("INFO Hit obstacle 'Obstacle 1' with 6 items"));
  EXPECT_TRUE(log.Contains("INFO Stack holds 3 items"));
  EXPECT_TRUE(log.Contains("INFO Player animation: Jump"));
  EXPECT_TRUE(log.Contains("INFO Player animation: Run"));
  for (const auto& l : log.lines) EXPECT_EQ(l.rfind("INFO", 0), 0u) << l;
}

}  // namespace
