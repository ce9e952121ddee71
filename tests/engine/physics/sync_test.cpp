// What the physics world keeps from one sync to the next (the poses of a body's parts relative
// to it, where its triggers were put, which bounds are current) must never outlive a change:
// after every kind of move, each part of a body is found exactly where its transform says.

#include <functional>

#include "physics_test_support.h"

namespace physicstest {
namespace {

struct Rig {
  GameObject* holder = nullptr;  // the body's parent
  GameObject* piece = nullptr;   // kinematic body with its own box (size 1)
  GameObject* sensor = nullptr;  // child trigger (size 0.5)
  GameObject* knob = nullptr;    // child solid (size 0.5): the body is a compound
  Rigidbody* body = nullptr;
};

struct MoveCase {
  const char* name;
  Vec3 holderScale;                  // the holder's scale before the move
  std::function<void(Rig&)> move;
  bool onlyByStep = false;           // the move takes effect in the next step
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PartsFollow : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {
 protected:
  Rig Build(Vec3 holderScale) {
    Rig r;
    r.holder = Object("Holder", {1, 0, -1});
    r.holder->transform().SetLocalScale(holderScale);
    r.piece = Object("Piece", {3, 0, 0}, &r.holder->transform());
    Box(r.piece);
    r.body = Body(r.piece, true);
    r.sensor = Object("Sensor", {0, 0, 2}, &r.piece->transform());
    Box(r.sensor, {0.5f, 0.5f, 0.5f}, true);
    r.knob = Object("Knob", {2, 0, 0}, &r.piece->transform());
    Box(r.knob, {0.5f, 0.5f, 0.5f});
    return r;
  }
  // A ray straight down onto the part's centre meets that part's top face.
  void ExpectFoundWhereItIs(GameObject* part, float size, const char* when) {
    const Vec3 p = part->transform().Position();
    const float top = p.y + 0.5f * size * std::fabs(part->transform().LossyScale().y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({p.x, 5, p.z}, {0, -1, 0}, hit, kInfinity, ~0, QueryTriggerInteraction::Collide))
        << part->Name() << " " << when;
    EXPECT_EQ(hit.collider->gameObject().Name(), part->Name()) << when;
    EXPECT_NEAR(hit.distance, 5 - top, 5e-3f) << part->Name() << " " << when;
  }
  void ExpectAllFound(const Rig& r, const char* when) {
    ExpectFoundWhereItIs(r.piece, 1, when);
    ExpectFoundWhereItIs(r.sensor, 0.5f, when);
    ExpectFoundWhereItIs(r.knob, 0.5f, when);
  }
};

TEST_P(PartsFollow, EveryPartIsFoundWhereItsTransformIs) {
  const MoveCase& c = GetParam();
  Rig r = Build(c.holderScale);
  Steps(3);
  ExpectAllFound(r, "before the move");
  c.move(r);
  if (!c.onlyByStep) ExpectAllFound(r, "right after the move");
  eng->Step();
  ExpectAllFound(r, "after a step");
  Steps(2);
  ExpectAllFound(r, "steps later");
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PartsFollow,
    ::testing::Values(
        MoveCase{"BodyTranslated", {1, 1, 1}, [](Rig& r) { r.piece->transform().SetPosition({-5, 1, 7}); }},
        MoveCase{"BodyTurned", {1, 1, 1}, [](Rig& r) { r.piece->transform().SetLocalEulerAngles({0, 90, 0}); }},
        MoveCase{"BodyGrown", {1, 1, 1}, [](Rig& r) { r.piece->transform().SetLocalScale({2, 2, 2}); }},
        MoveCase{"HolderMoved", {1, 1, 1}, [](Rig& r) { r.holder->transform().SetPosition({-4, 1, 3}); }},
        MoveCase{"HolderTurned", {1, 1, 1}, [](Rig& r) { r.holder->transform().SetLocalEulerAngles({0, -90, 0}); }},
        MoveCase{"HolderGrown", {1, 1, 1}, [](Rig& r) { r.holder->transform().SetLocalScale({3, 3, 3}); }},
        MoveCase{"HolderStretched", {1, 1, 1}, [](Rig& r) { r.holder->transform().SetLocalScale({2, 1, 1}); }},
        // A non-uniform scale above a turning body shears what lies below it.
        MoveCase{"TurnedUnderAStretchedHolder", {2, 1, 1}, [](Rig& r) { r.piece->transform().SetLocalEulerAngles({0, 90, 0}); }},
        MoveCase{"SensorMovedOnItsOwn", {1, 1, 1}, [](Rig& r) { r.sensor->transform().SetLocalPosition({0, 0, -2}); }},
        MoveCase{"KnobMovedOnItsOwn", {1, 1, 1}, [](Rig& r) { r.knob->transform().SetLocalPosition({-2, 0, 0}); }},
        MoveCase{"MovedByPhysics", {1, 1, 1}, [](Rig& r) { r.body->MovePosition({6, 0, 4}); }, true},
        MoveCase{"TurnedByPhysics", {1, 1, 1}, [](Rig& r) { r.body->MoveRotation(Quat::Euler(0, 90, 0)); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DynamicBodyAndItsTriggerAreFoundWhereTheyFell) {
  // Bullet moves these itself: their bounds are never taken as current between steps.
  GameObject* ball = Object("Ball", {0, 10, 0});
  Box(ball);
  Body(ball, false, true);
  Box(Object("Halo", {3, 0, 0}, &ball->transform()), {0.5f, 0.5f, 0.5f}, true);
  for (int i = 0; i < 20; ++i) {
    eng->Step();
    const Vec3 p = ball->transform().Position();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({p.x, p.y + 5, p.z}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Ball");
    EXPECT_NEAR(hit.distance, 4.5f, 5e-3f) << "step " << i;
    ASSERT_TRUE(Physics::Raycast({p.x + 3, p.y + 5, p.z}, {0, -1, 0}, hit, kInfinity, ~0, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Halo");
    EXPECT_NEAR(hit.distance, 4.75f, 5e-3f) << "step " << i;
  }
}

TEST_F(PhysicsTest, TriggerOfABodyMovedOnceMeetsWhatPassesItsNewPlace) {
  // A still body's trigger is left where it was put; once the body moves it must go along.
  GameObject* gate = Object("Gate", {0, 0, 0});
  Body(gate, true);
  Box(Object("Beam", {0, 0, 0}, &gate->transform()), {1, 1, 1}, true);
  GameObject* runner = Object("Runner", {-3, 0, 0});
  Box(runner, {0.5f, 0.5f, 0.5f});
  Body(runner, true);
  auto pass = [&](float from) {
    for (int i = 0; i < 60; ++i) {
      runner->transform().SetPosition({from + 0.1f * static_cast<float>(i), 0, 0});
      eng->Step();
    }
  };
  pass(-3);
  EXPECT_EQ(journal.Count("Beam:TriggerEnter:Runner"), 1);
  EXPECT_EQ(journal.Count("Beam:TriggerExit:Runner"), 1);
  gate->transform().SetPosition({10, 0, 0});
  Steps(5);
  pass(-3);
  EXPECT_EQ(journal.Count("Beam:TriggerEnter:Runner"), 1) << "nothing is left at the old place";
  pass(7);
  EXPECT_EQ(journal.Count("Beam:TriggerEnter:Runner"), 2);
  EXPECT_EQ(journal.Count("Beam:TriggerExit:Runner"), 2);
}

}  // namespace
}  // namespace physicstest
