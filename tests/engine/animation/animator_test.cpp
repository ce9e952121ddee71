// The animation state machine, authored through template JSON and advanced by the real frame
// loop on the virtual clock (50 frames per second: every frame is 0.02 s).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using namespace engine;

// Drives animators the way a game would: a JSON definition becomes a template, the template is
// instantiated, and Step runs whole engine frames that advance the state machine. Tests set
// parameters or call Play between steps, then read back the current state and its times. Parameter
// changes show their effect only after the next Step, whereas Play switches state at once.
// Animators made earlier in a test stay in the world and keep advancing beside the newer ones, and
// the time scale is shared by them all.
class AnimatorTest : public engine_test::EngineTest {
 protected:
  // Must come before the first Make, since the template names its component by the registered type
  // "Animator".
  AnimatorTest() { animation::RegisterComponents(Eng().Registry()); }

  /// Builds an object holding an Animator authored as `animator` (its "type" is added);
  /// nullptr when the template fails to build.
  Animator* Make(Json animator, const std::string& name = "Hero") {
    // The definition was passed by value, so adding the type leaves the caller's JSON as it was.
    animator["type"] = "Animator";
    auto t = std::make_unique<Template>();
    t->SetRoot(Json{{"name", name}, {"components", Json::array({animator})}});
    // The counter gives each template its own asset name (T1, T2 and so on), so one test can call
    // Make many times. Ownership moves to the asset store, and tmpl only points into it.
    auto* tmpl = static_cast<Template*>(Eng().Assets().Add("T" + std::to_string(++made_), std::move(t)));
    GameObject* go = Instantiate(*tmpl);
    return go ? go->GetComponent<Animator>() : nullptr;
  }
  /// Two states, "A" (the entry) and "B", with one transition A -> B on `condition`.
  static Json TwoStates(Json parameter, Json condition) {
    // No entryState is given, so the machine starts in the first state listed, A. B has no
    // transitions, so once reached it is kept.
    return Json{{"parameters", Json::array({parameter})},
                {"states", Json::array({Json{{"name", "A"}, {"transitions", Json::array({Json{{"to", "B"}, {"conditions", Json::array({condition})}}})}},
                                        Json{{"name", "B"}}})}};
  }
  int made_ = 0;
};

TEST(StringToHash, IsThirtyTwoBitFnv1aOfTheBytes) {
  // The hash is a signed 32-bit value with the same bits as the unsigned FNV-1a result, so
  // 0xe40c292c becomes a negative number. The cast is needed for the comparison.
  static_assert(StringToHash("a") == static_cast<int32_t>(0xe40c292cu), "usable at compile time");
  struct Case {
    const char* name;
    uint32_t fnv;
  };
  // The empty name hashes to the FNV offset basis, as no byte has been mixed in yet.
  const Case cases[] = {{"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
  for (const Case& c : cases) EXPECT_EQ(StringToHash(c.name), static_cast<int32_t>(c.fnv)) << c.name;
  EXPECT_NE(StringToHash("Speed"), StringToHash("speed"));
}

TEST_F(AnimatorTest, TransitionsOnEveryKindOfParameter) {
  struct Case {
    const char* label;
    Json parameter;
    Json condition;
    std::function<void(Animator&)> miss;  // leaves the condition false
    std::function<void(Animator&)> hit;   // makes it true
  };
  // The defaults are picked so that the condition starts out false, and most misses sit right on
  // the limit: 3 is not greater than 3, and -1 is not less than -1. In "float equals" the JSON
  // number 0.3 must match 0.3f although the two differ as doubles, while 0.31f must not match.
  const Case cases[] = {
      {"trigger", {{"name", "P"}, {"type", "trigger"}}, {{"parameter", "P"}, {"mode", "if"}},
       [](Animator& a) { a.ResetTrigger("P"); }, [](Animator& a) { a.SetTrigger("P"); }},
      {"bool if", {{"name", "P"}, {"type", "bool"}}, {{"parameter", "P"}, {"mode", "if"}},
       [](Animator& a) { a.SetBool("P", false); }, [](Animator& a) { a.SetBool("P", true); }},
      {"bool ifNot", {{"name", "P"}, {"type", "bool"}, {"default", true}}, {{"parameter", "P"}, {"mode", "ifNot"}},
       [](Animator& a) { a.SetBool("P", true); }, [](Animator& a) { a.SetBool("P", false); }},
      {"bool equals false", {{"name", "P"}, {"type", "bool"}, {"default", true}}, {{"parameter", "P"}, {"mode", "equals"}, {"value", false}},
       [](Animator& a) { a.SetBool("P", true); }, [](Animator& a) { a.SetBool("P", false); }},
      {"bool notEqual true", {{"name", "P"}, {"type", "bool"}, {"default", true}}, {{"parameter", "P"}, {"mode", "notEqual"}, {"value", true}},
       [](Animator& a) { a.SetBool("P", true); }, [](Animator& a) { a.SetBool("P", false); }},
      {"int greater", {{"name", "P"}, {"type", "int"}}, {{"parameter", "P"}, {"mode", "greater"}, {"value", 3}},
       [](Animator& a) { a.SetInteger("P", 3); }, [](Animator& a) { a.SetInteger("P", 4); }},
      {"int less", {{"name", "P"}, {"type", "int"}, {"default", 5}}, {{"parameter", "P"}, {"mode", "less"}, {"value", -1}},
       [](Animator& a) { a.SetInteger("P", -1); }, [](Animator& a) { a.SetInteger("P", -2); }},
      {"int equals", {{"name", "P"}, {"type", "int"}}, {{"parameter", "P"}, {"mode", "equals"}, {"value", 2}},
       [](Animator& a) { a.SetInteger("P", 1); }, [](Animator& a) { a.SetInteger("P", 2); }},
      {"int notEqual", {{"name", "P"}, {"type", "int"}, {"default", 7}}, {{"parameter", "P"}, {"mode", "notEqual"}, {"value", 7}},
       [](Animator& a) { a.SetInteger("P", 7); }, [](Animator& a) { a.SetInteger("P", 8); }},
      {"float greater", {{"name", "P"}, {"type", "float"}}, {{"parameter", "P"}, {"mode", "greater"}, {"value", 0.5}},
       [](Animator& a) { a.SetFloat("P", 0.5f); }, [](Animator& a) { a.SetFloat("P", 0.51f); }},
      {"float less", {{"name", "P"}, {"type", "float"}, {"default", 1}}, {{"parameter", "P"}, {"mode", "less"}, {"value", 0.1}},
       [](Animator& a) { a.SetFloat("P", 0.1f); }, [](Animator& a) { a.SetFloat("P", 0.05f); }},
      {"float equals", {{"name", "P"}, {"type", "float"}}, {{"parameter", "P"}, {"mode", "equals"}, {"value", 0.3}},
       [](Animator& a) { a.SetFloat("P", 0.31f); }, [](Animator& a) { a.SetFloat("P", 0.3f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new animator for each case, so no parameter value or state carries over from the case
    // before.
    Animator* a = Make(TwoStates(c.parameter, c.condition));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ParameterCount(), 1);
    Step();
    EXPECT_EQ(a->CurrentStateName(), "A") << "the default value already holds";
    c.miss(*a);
    // Several frames, to show that a false condition stays without effect and is not merely late.
    Step(3);
    EXPECT_EQ(a->CurrentStateName(), "A");
    c.hit(*a);
    // A single frame is enough for the transition once the condition holds.
    Step();
    EXPECT_EQ(a->CurrentStateName(), "B");
    EXPECT_TRUE(a->IsInState("B"));
    EXPECT_EQ(a->CurrentStateHash(), StringToHash("B"));
  }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatFiresAndByNoOther) {
  // A and B each go to the other on the same trigger: one SetTrigger must move exactly once.
  Json def = {{"parameters", Json::array({Json{{"name", "Jump"}, {"type", "trigger"}}, Json{{"name", "Ready"}, {"type", "bool"}}})},
              {"states", Json::array({Json{{"name", "A"}, {"transitions", Json::array({Json{{"to", "B"}, {"conditions", Json::array({Json{{"parameter", "Jump"}}})}}})}},
                                      Json{{"name", "B"}, {"transitions", Json::array({Json{{"to", "A"}, {"conditions", Json::array({Json{{"parameter", "Jump"}}, Json{{"parameter", "Ready"}}})}}})}}})}};
  // Both conditions of B must hold together, and Ready starts out false, so Jump alone cannot lead
  // back to A. A condition without a mode tests that the parameter is set.
  Animator* a = Make(def);
  ASSERT_NE(a, nullptr);
  int entered = 0;
  // Added once the machine is already in A, so the count covers only the moves made below.
  a->StateEntered().Add([&](const std::string&) { ++entered; });
  a->SetTrigger("Jump");
  Step();
  EXPECT_EQ(a->CurrentStateName(), "B");
  // The transition to B used the trigger up. Left set, it would send the machine back to A as soon
  // as Ready became true.
  EXPECT_FALSE(a->IsTriggerSet(StringToHash("Jump")));
  Step(5);
  EXPECT_EQ(a->CurrentStateName(), "B");
  EXPECT_EQ(entered, 1);

  // A trigger no transition can use yet stays set until one can.
  a->SetTrigger("Jump");
  Step(3);
  EXPECT_EQ(a->CurrentStateName(), "B");
  EXPECT_TRUE(a->IsTriggerSet(StringToHash("Jump")));
  a->SetBool("Ready", true);
  // Jump is still waiting from before, so making Ready true completes the pair without a second
  // SetTrigger.
  Step();
  EXPECT_EQ(a->CurrentStateName(), "A");
  EXPECT_FALSE(a->IsTriggerSet(StringToHash("Jump")));
  EXPECT_EQ(entered, 2);
}

TEST_F(AnimatorTest, UnknownOrMismatchedParametersAreLoggedOnceAndChangeNothing) {
  Animator* a = Make(TwoStates({{"name", "Speed"}, {"type", "float"}, {"default", 2}}, {{"parameter", "Speed"}, {"mode", "greater"}, {"value", 5}}));
  ASSERT_NE(a, nullptr);
  engine_test::LogCapture log;
  const int32_t unknown = StringToHash("Nope");
  // Three writes to the same unknown hash may log only one line, so a mistake repeated in every
  // frame does not flood the log.
  for (int i = 0; i < 3; ++i) a->SetFloat(unknown, 9);
  EXPECT_EQ(a->GetFloat(unknown), 0.0f);
  a->SetTrigger("Speed");  // a float, not a trigger
  // Another wrong use of Speed, but it adds no line: the log is limited to one per parameter, not
  // one per kind of call. That gives two lines in total, one for the unknown hash and one for
  // Speed.
  a->SetBool("Speed", true);
  ASSERT_EQ(log.lines.size(), 2u);
  // The closing quote is left out of the search, so the object's name may carry a suffix.
  EXPECT_NE(log.lines[0].find("on 'Hero"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("no parameter with hash " + std::to_string(unknown)), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("parameter 'Speed' is a float, not a trigger"), std::string::npos) << log.lines[1];
  // Still the default, so neither the trigger call nor the bool call wrote into the float.
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2);
  Step(2);
  EXPECT_EQ(a->CurrentStateName(), "A");
  // The machine still works for the parameter it has.
  a->SetFloat("Speed", 6);
  Step();
  EXPECT_EQ(a->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClipInScaledTime) {
  struct Case {
    float timeScale, animatorSpeed, stateSpeed;
    int frames;  // frames of 0.02 s until a 0.5 s clip has played once
  };
  // Clip time per frame is 0.02 s times the three factors. At time scale 0.5 that is 0.01 s, so
  // 0.5 s takes 50 frames. At animator speed 2 it is 0.04 s, so 12.5 frames are needed and the
  // exit comes in frame 13.
  const Case cases[] = {{1, 1, 1, 25}, {0.5f, 1, 1, 50}, {1, 2, 1, 13}, {1, 1, 0.5f, 50}, {2, 1, 1, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " speed " << c.animatorSpeed << " state " << c.stateSpeed);
    // Global, so it also affects the animators left from earlier cases. It is set back to 1 after
    // the loop.
    Time::SetTimeScale(c.timeScale);
    Json def = {{"speed", c.animatorSpeed},
                {"states", Json::array({Json{{"name", "Idle"}},
                                        Json{{"name", "Attack"}, {"clip", "Swing"}, {"length", 0.5}, {"speed", c.stateSpeed},
                                             {"transitions", Json::array({Json{{"to", "Idle"}, {"exitTime", 1}}})}}})}};
    Animator* a = Make(def);
    ASSERT_NE(a, nullptr);
    // Idle is the entry state, so Attack has to be started by hand. Its time begins at 0 here,
    // before the first counted frame.
    a->Play("Attack");
    EXPECT_EQ(a->CurrentClip(), "Swing");
    // One frame short of the end: with 0.04 s per frame, 12 frames reach 0.48 s of the 0.5 s clip.
    Step(c.frames - 1);
    EXPECT_EQ(a->CurrentStateName(), "Attack");
    EXPECT_LT(a->NormalizedTime(), 1.0);
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // Frame 13 at 0.04 s ends at 0.52 s, so Idle may start with the 0.02 s left over, but not with
    // the time spent in Attack.
    EXPECT_LT(a->StateTime(), 0.02 + 1e-6) << "no more than the frame's overshoot is carried";
  }
  Time::SetTimeScale(1);
  // Time scale 0 holds the clip.
  Animator* held = Make({{"states", Json::array({Json{{"name", "Attack"}, {"length", 0.5}, {"transitions", Json::array({Json{{"to", "Attack"}, {"exitTime", 1}}})}}})}});
  ASSERT_NE(held, nullptr);
  // Gets the clip under way, to 0.1 s of 0.5 s, so that the hold is tested in mid-clip and not at
  // time 0.
  Step(5);
  Time::SetTimeScale(0);
  const double before = held->StateTime();
  // At normal speed these 2 s would play the clip several times over.
  Step(100);
  EXPECT_DOUBLE_EQ(held->StateTime(), before);
}

TEST_F(AnimatorTest, EntryStateClipPlaybackPlayAndCopies) {
  Json def = {{"parameters", Json::array({Json{{"name", "Go"}, {"type", "trigger"}}, Json{{"name", "Hp"}, {"type", "int"}, {"default", 3}}})},
              {"entryState", "Run"},
              {"states", Json::array({Json{{"name", "Idle"}, {"length", 1}},
                                      Json{{"name", "Run"}, {"clip", "RunCycle"}, {"length", 0.4}, {"loop", true}},
                                      Json{{"name", "Fall"}, {"clip", "Fall"}, {"length", 0.1}}})}};
  Animator* a = Make(def);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ParameterCount(), 2);
  // entryState overrides the default of starting in the first state, which would be Idle.
  EXPECT_EQ(a->CurrentStateName(), "Run");
  Step(30);  // 0.6 s: the loop wraps, the normalized time counts plays
  EXPECT_NEAR(a->StateTime(), 0.6, 1e-5);
  // The state time keeps growing while the clip time wraps at the length: 0.6 - 0.4 = 0.2 s, and
  // 0.6 / 0.4 = 1.5 plays.
  EXPECT_NEAR(a->ClipTime(), 0.2, 1e-5);
  EXPECT_NEAR(a->NormalizedTime(), 1.5, 1e-4);

  std::vector<std::string> entered;
  a->StateEntered().Add([&](const std::string& s) { entered.push_back(s); });
  a->Play("Fall");
  // 0.2 s is twice the length of the clip. Fall has no transitions, so the machine stays there.
  Step(10);  // a clip that does not loop holds at its end
  EXPECT_NEAR(a->ClipTime(), 0.1, 1e-6);
  a->Play("Idle", 0.5f);
  // Read without a Step in between, so Play has to apply the start offset at once. Idle is 1 s
  // long, which makes half of the clip and half a second the same place.
  EXPECT_NEAR(a->StateTime(), 0.5, 1e-6);
  {
    engine_test::LogCapture log;
    a->Play("Swim");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no state with hash"), std::string::npos);
  }
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // The refused Play("Swim") raised no event. Run is absent because it was entered before the
  // handler was added.
  EXPECT_EQ((std::vector<std::string>{"Fall", "Idle"}), entered);

  // A copy has the same machine, started afresh at its entry state with the default values.
  a->SetInteger("Hp", 9);
  // Copied while the original is in Idle with Hp at 9, so a copy that took over live values would
  // show up in the checks below.
  Animator* copy = Instantiate(*a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ParameterCount(), 2);
  EXPECT_EQ(copy->CurrentStateName(), "Run");
  EXPECT_EQ(copy->GetInteger("Hp"), 3);
}

// Parameters set in Update or a routine are seen the same frame; LateUpdate sees the result.
class TriggerInUpdate : public Component {
 public:
  Animator* animator = nullptr;
  std::string seenInLateUpdate;

 protected:
  void Update() override {
    // The trigger is set in one frame only, and LateUpdate looks in that same frame.
    if (Time::FrameCount() == 3) animator->SetTrigger("Go");
  }
  void LateUpdate() override {
    if (Time::FrameCount() == 3) seenInLateUpdate = animator->CurrentStateName();
  }
};

TEST_F(AnimatorTest, AdvancesAfterUpdatesAndBeforeLateUpdate) {
  Animator* a = Make(TwoStates({{"name", "Go"}, {"type", "trigger"}}, {{"parameter", "Go"}, {"mode", "if"}}));
  ASSERT_NE(a, nullptr);
  auto* driver = a->gameObject().AddComponent<TriggerInUpdate>();
  // Must be set before frame 3, when Update uses the pointer.
  driver->animator = a;
  Step(4);
  // Had the machine advanced before Update or after LateUpdate, this would read A. If frame 3 had
  // not run at all, it would be empty.
  EXPECT_EQ(driver->seenInLateUpdate, "B");
}

TEST_F(AnimatorTest, DisabledAnimatorsHoldAndDestroyedOnesLeaveTheOthersRunning) {
  Json def = {{"states", Json::array({Json{{"name", "Loop"}, {"length", 10}, {"loop", true}}})}};
  Animator* a = Make(def, "A");
  Animator* b = Make(def, "B");
  Animator* c = Make(def, "C");
  ASSERT_TRUE(a && b && c);
  Step(5);
  a->SetEnabled(false);
  // The one made between the other two goes, so the animators on both sides of it must come
  // through the removal. b must not be used after this.
  Destroy(b->gameObject());
  Step(5);
  EXPECT_NEAR(a->StateTime(), 0.1, 1e-6);
  EXPECT_NEAR(c->StateTime(), 0.2, 1e-6);
  a->SetEnabled(true);
  Step(5);
  // Carries on from the 0.1 s it was held at: it neither restarts nor catches up on the frames it
  // missed, and so stays 0.1 s behind c.
  EXPECT_NEAR(a->StateTime(), 0.2, 1e-6);
  EXPECT_NEAR(c->StateTime(), 0.3, 1e-6);
}

TEST_F(AnimatorTest, BadDefinitionsFailToLoadWithTheReason) {
  const Json trig = {{"name", "T"}, {"type", "trigger"}};
  const Json flag = {{"name", "F"}, {"type", "bool"}};
  struct Case {
    Json animator;
    const char* reason;
  };
  // Each entry breaks a single rule, and the reason is a fragment of the message, so the text
  // around it may change.
  const Case cases[] = {
      {TwoStates(trig, {{"parameter", "T"}, {"mode", "greater"}, {"value", 1}}), "a trigger parameter ('T') cannot be tested with 'greater'"},
      {TwoStates(flag, {{"parameter", "F"}, {"mode", "equals"}, {"value", 1}}), "'F' is compared with a number, expected a boolean"},
      {TwoStates(trig, {{"parameter", "X"}}), "no parameter 'X'"},
      {TwoStates({{"name", "N"}, {"type", "int"}}, {{"parameter", "N"}, {"mode", "equals"}, {"value", 1.5}}), "compared with a fraction"},
      {TwoStates({{"name", "N"}, {"type", "number"}}, {{"parameter", "N"}}), "unknown name 'number'"},
      {{{"states", Json::array({Json{{"name", "A"}, {"transitions", Json::array({Json{{"to", "Nowhere"}, {"exitTime", 1}}})}}})}}, "transition to 'Nowhere': no such state"},
      {{{"states", Json::array({Json{{"name", "A"}, {"transitions", Json::array({Json{{"to", "A"}}})}}})}}, "neither conditions nor an exit time"},
      {{{"states", Json::array({Json{{"name", "A"}}, Json{{"name", "A"}}})}}, "state 'A' is listed twice"},
      {{{"parameters", Json::array({trig, trig})}}, "parameter 'T' is listed twice"},
      {{{"entryState", "Z"}, {"states", Json::array({Json{{"name", "A"}}})}}, "no entry state 'Z'"},
      {{{"states", Json::array({Json{{"name", "A"}, {"length", -1}}})}}, "outside the limits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Made anew for each case, so a message from an earlier case cannot satisfy this one.
    engine_test::LogCapture log(LogType::Error);
    EXPECT_EQ(Make(c.animator), nullptr);
    EXPECT_TRUE(log.Contains(c.reason)) << (log.lines.empty() ? "(nothing logged)" : log.lines[0]);
  }

  // Code-built definitions are checked the same way, and a refused one changes nothing.
  Animator* a = Make({{"parameters", Json::array({trig})}});
  ASSERT_NE(a, nullptr);
  AnimatorDefinition bad;
  // A state whose only transition goes to B, which this definition does not contain.
  bad.states.push_back({"A", "", 0, false, 1, {AnimatorTransition{"B", {}, 1.0f}}});
  std::string error;
  EXPECT_FALSE(a->SetDefinition(bad, &error));
  EXPECT_NE(error.find("no such state"), std::string::npos) << error;
  // The refused definition has no parameters, so a count of 0 would mean it had replaced the old
  // one.
  EXPECT_EQ(a->ParameterCount(), 1);
}

}  // namespace
