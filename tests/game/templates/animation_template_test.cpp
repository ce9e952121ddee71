// Typed animator access (AnimationController, TestAnimation), the player identity and the
// obstacle marker, built from authored JSON and run through the frame loop.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.h"
#include "game/templates/animation_controller.h"
#include "game/templates/obstacle_object1.h"
#include "game/templates/player.h"
#include "tests/game/templates/templates_fixture.h"

namespace {

using engine::Json;
using namespace AnimationTemplate;

/// Parameters named after AnimationType's members, in the given kinds.
Json Parameters(std::initializer_list<std::pair<const char*, const char*>> list) {
  // Each pair becomes one object with a "name" and a "type", in the order given, so the array's
  // length is the parameter count the controller checks.
  Json out = Json::array();
  for (const auto& [name, type] : list) out.push_back({{"name", name}, {"type", type}});
  return out;
}
// One entry for each AnimationType member. The controller maps parameters only when their count
// equals the number of members, so a new member needs an entry here too.
const std::initializer_list<std::pair<const char*, const char*>> kAllSix = {
    {"State", "int"}, {"Jump", "trigger"}, {"Attack", "trigger"}, {"Success", "bool"}, {"Speed", "float"}, {"Health", "int"}};

class AnimationTemplateTest : public templates_test::TemplatesTest {
 protected:
  // Builds a "Hero" with the given controller and, unless `animator` is null, an Animator listed
  // ahead of it. `animator` is taken by value, so adding its type leaves the caller's JSON alone.
  engine::GameObject* Hero(Json animator, const char* controller) {
    Json components = Json::array();
    if (!animator.is_null()) {
      animator["type"] = "Animator";
      components.push_back(animator);
    }
    components.push_back({{"type", controller}});
    // What comes back is an instantiated copy, which is why the logs name it 'Hero(Clone)'.
    return Build({{"name", "Hero"}, {"components", components}});
  }
};

TEST_F(AnimationTemplateTest, FiveParametersAreRefusedWithTheExactMessageAndNothingIsMapped) {
  // The capture has to exist before Hero runs, because the count error is logged while the object
  // is being built, before any frame.
  bolt_test::LogCapture log;
  // Health is left out: five parameters against six members.
  engine::GameObject* go = Hero({{"parameters", Parameters({{"State", "int"}, {"Jump", "trigger"}, {"Attack", "trigger"}, {"Success", "bool"}, {"Speed", "float"}})},
                                 {"states", Json::array({Json{{"name", "Idle"}}})}},
                                "AnimationController");
  ASSERT_NE(go, nullptr);
  auto* c = go->GetComponent<AnimationController>();
  ASSERT_TRUE(c->animator);
  EXPECT_EQ(c->animator->ParameterCount(), 5);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines[0], "ERROR Animator parameter count is not equal to enum");
  EXPECT_TRUE(c->hashDictionary.empty());

  // Unmapped members are told once each and touch nothing.
  log.lines.clear();
  c->SetFloat(AnimationType::Speed, 3);
  c->SetFloat(AnimationType::Speed, 4);
  c->SetTrigger(AnimationType::Jump);
  // Three calls, two lines: the second Speed call is silent, and Jump gets a line of its own.
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.Contains("AnimationController on 'Hero(Clone)': no animator parameter for Speed"));
  // Read from the animator by name, past the controller's empty map, so a 3 or 4 that slipped
  // through would show here.
  EXPECT_EQ(c->animator->GetFloat("Speed"), 0.0f);
  EXPECT_FALSE(c->animator->IsTriggerSet(engine::StringToHash("Jump")));
}

TEST_F(AnimationTemplateTest, WithoutAnAnimatorTheControllerSaysSoAndIgnoresCalls) {
  bolt_test::LogCapture log;
  // nullptr turns into a JSON null, which Hero takes as "add no Animator".
  engine::GameObject* go = Hero(nullptr, "AnimationController");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(log.Contains("ERROR Animator is null"));
  auto* c = go->GetComponent<AnimationController>();
  // These calls and the two frames after them have to pass without an animator to act on.
  c->SetInt(AnimationType::Health, 2);
  c->SetBool(AnimationType::Success, true);
  Step(2);
  EXPECT_FALSE(c->animator);
}

TEST_F(AnimationTemplateTest, EveryMemberMapsToTheHashOfItsNameAndDrivesTheAnimator) {
  // Idle leads to Won only when both conditions hold: Success is true and Health is greater than
  // 2.
  engine::GameObject* go = Hero({{"parameters", Parameters(kAllSix)},
                                 {"states", Json::array({Json{{"name", "Idle"}, {"transitions", Json::array({Json{{"to", "Won"}, {"conditions", Json::array({Json{{"parameter", "Success"}}, Json{{"parameter", "Health"}, {"mode", "greater"}, {"value", 2}}})}}})}},
                                                         Json{{"name", "Won"}}})}},
                                "AnimationController");
  ASSERT_NE(go, nullptr);
  auto* c = go->GetComponent<AnimationController>();
  ASSERT_EQ(c->hashDictionary.size(), 6u);
  for (const auto& member : kAnimationTypeNames) EXPECT_EQ(c->hashDictionary.at(member.value), engine::StringToHash(member.name)) << member.name;
  c->SetBool(AnimationType::Success, true);
  // The boundary value: 2 is not greater than 2, so Idle stays although Success is already true.
  // With 3 below, the same frame step makes the move.
  c->SetInt(AnimationType::Health, 2);
  Step();
  EXPECT_EQ(c->animator->CurrentStateName(), "Idle");
  c->SetInt(AnimationType::Health, 3);
  Step();
  EXPECT_EQ(c->animator->CurrentStateName(), "Won");
}

TEST_F(AnimationTemplateTest, TestAnimationAttacksOnItsFirstFrame) {
  engine::GameObject* go = Hero({{"parameters", Parameters(kAllSix)},
                                 {"states", Json::array({Json{{"name", "Idle"}, {"transitions", Json::array({Json{{"to", "Attack"}, {"conditions", Json::array({Json{{"parameter", "Attack"}}})}}})}},
                                                         Json{{"name", "Attack"}, {"length", 0.5}}})}},
                                "TestAnimation");
  ASSERT_NE(go, nullptr);
  auto* a = go->GetComponent<engine::Animator>();
  // A value other than 0, so that the 0 read at the end proves TestAnimation wrote State and is
  // not just the parameter's default.
  a->SetInteger("State", 4);
  // Building alone does not raise the trigger; the single Step below both raises it and takes the
  // transition.
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  Step();
  EXPECT_EQ(a->CurrentStateName(), "Attack");
  EXPECT_FALSE(a->IsTriggerSet(engine::StringToHash("Attack"))) << "consumed by the transition";
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f);
  EXPECT_EQ(a->GetInteger("State"), 0);
}

TEST_F(AnimationTemplateTest, PlayerIsFoundAsTheSingletonAndKeepsItsTransformId) {
  // The fixture makes a new engine for each test, and no Player has been built in this one yet.
  EXPECT_EQ(Player::Instance(), nullptr);
  engine::GameObject* go = Build({{"name", "Hero"}, {"components", Json::array({Json{{"type", "Player"}}, Json{{"type", "ObstacleObject1"}}})}});
  ASSERT_NE(go, nullptr);
  Player* p = Player::Instance();
  ASSERT_EQ(p, go->GetComponent<Player>());
  EXPECT_NE(go->GetComponent<ObstacleObject1>(), nullptr);
  // 0 marks an id not yet taken; the first TransformGUID call fills it in.
  EXPECT_EQ(p->guid, 0);
  const int32_t id = p->TransformGUID();
  // The instance id is narrowed to 32 bits here so that it compares with the int32_t that
  // TransformGUID returns.
  EXPECT_EQ(id, static_cast<int32_t>(go->transform().InstanceId()));
  // An id of 0 could not be told apart from the unset mark.
  EXPECT_NE(id, 0);
  EXPECT_EQ(p->guid, id);
  p->guid = 77;  // once set, the cached value is what is returned
  EXPECT_EQ(p->TransformGUID(), 77);
}

}  // namespace
