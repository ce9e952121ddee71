// Ray casts: nearest hit, layer masks, distance limits, triggers, bodies, and nothing hit.

#include <limits>

#include "physics_test_support.h"

namespace physicstest {
namespace {

struct RayCase {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  int mask;
  QueryTriggerInteraction triggers;
  const char* expected;  // name of the hit collider's object, or nullptr for no hit
  float distance;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RayTable : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box(Object("Trig", {0, 0, 3}), {1, 1, 1}, true);
    Box(Object("Near", {0, 0, 5}));
    Box(Object("Far", {0, 0, 10}, nullptr, 7));
    GameObject* body = Object("Body", {5, 0, 0});
    Body(body, true);
    Box(Object("Part", {0, 0, 5}, &body->transform(), 7));
  }
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr auto kGlobal = QueryTriggerInteraction::UseGlobal;
constexpr auto kIgnore = QueryTriggerInteraction::Ignore;

TEST_P(RayTable, FindsTheNearestHitItMayHit) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  bool found = Physics::Raycast(Ray(c.origin, c.direction), hit, c.maxDistance, c.mask, c.triggers);
  if (!c.expected) {
    EXPECT_FALSE(found) << "hit " << hit.collider->gameObject().Name();
    EXPECT_EQ(hit.collider, nullptr);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider->gameObject().Name(), c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
  EXPECT_TRUE(Approximately(hit.point, c.origin + c.direction.Normalized() * c.distance, 2e-3f));
  EXPECT_NEAR(Dot(hit.normal, c.direction.Normalized()), -1.0f, 1e-3f) << "faces the ray";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayTable,
    ::testing::Values(
        RayCase{"TriggersHitByDefault", {0, 0, 0}, {0, 0, 1}, kInf, ~0, kGlobal, "Trig", 2.5f},
        RayCase{"TriggersIgnored", {0, 0, 0}, {0, 0, 1}, kInf, ~0, kIgnore, "Near", 4.5f},
        RayCase{"TriggersCollide", {0, 0, 0}, {0, 0, 1}, kInf, ~0, QueryTriggerInteraction::Collide, "Trig", 2.5f},
        RayCase{"MaskSkipsNearerLayers", {0, 0, 0}, {0, 0, 1}, kInf, 1 << 7, kGlobal, "Far", 9.5f},
        RayCase{"ShortOfTheTarget", {0, 0, 0}, {0, 0, 1}, 4.4f, ~0, kIgnore, nullptr, 0},
        RayCase{"JustReachesTheTarget", {0, 0, 0}, {0, 0, 1}, 4.6f, ~0, kIgnore, "Near", 4.5f},
        RayCase{"PointingAway", {0, 0, 0}, {0, 0, -1}, kInf, ~0, kGlobal, nullptr, 0},
        RayCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, kInf, ~0, kGlobal, nullptr, 0},
        RayCase{"ZeroMaxDistance", {0, 0, 0}, {0, 0, 1}, 0, ~0, kGlobal, nullptr, 0},
        RayCase{"EmptyMask", {0, 0, 0}, {0, 0, 1}, kInf, 0, kGlobal, nullptr, 0},
        RayCase{"LongDirectionVector", {0, 0, 0}, {0, 0, 7}, kInf, ~0, kIgnore, "Near", 4.5f},
        RayCase{"FromFarAway", {0, 0, -10000}, {0, 0, 1}, kInf, ~0, kIgnore, "Near", 10004.5f},
        RayCase{"StartingInsideSkipsThatCollider", {0, 0, 5}, {0, 0, 1}, kInf, ~0, kIgnore, "Far", 4.5f},
        RayCase{"ChildOfBodyOnItsOwnLayer", {5, 0, 0}, {0, 0, 1}, kInf, 1 << 7, kGlobal, "Part", 4.5f},
        RayCase{"BodyObjectLayerDoesNotCountForChild", {5, 0, 0}, {0, 0, 1}, kInf, 1 << 0, kGlobal, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, HitOnChildColliderNamesTheBody) {
  GameObject* body = Object("Piece", {0, 0, 5});
  Rigidbody* rb = Body(body, true);
  GameObject* part = Object("Part", {0, 0, 0}, &body->transform());
  BoxCollider* box = Box(part);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.transform(), &body->transform());
  EXPECT_EQ(hit.gameObject(), body);
}

TEST_F(PhysicsTest, GlobalTriggerSettingAppliesToUseGlobalOnly) {
  Box(Object("Trig", {0, 0, 3}), {1, 1, 1}, true);
  Box(Object("Wall", {0, 0, 6}));
  RaycastHit hit;
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::QueriesHitTriggers());
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Wall");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, ~0, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Trig");
}

TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  GameObject* wall = Object("Wall", {0, 0, 5});
  Box(wall);
  eng->Step();
  wall->transform().SetPosition({0, 0, 8});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  // A fast body's trigger is found where the last step put it, not where the step began.
  GameObject* runner = Object("Runner", {0, 10, 0});
  Body(runner, false, false)->SetVelocity({50, 0, 0});
  Box(Object("Sensor", {}, &runner->transform()), {0.5f, 0.5f, 0.5f}, true);
  Steps(5);
  float x = runner->transform().Position().x;
  ASSERT_GT(x, 3.0f);
  ASSERT_TRUE(Physics::Raycast({x, 20, 0}, {0, -1, 0}, hit, kInfinity, ~0, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Sensor");
  EXPECT_EQ(hit.transform(), &runner->transform());
}

// A query between steps sees every kind of change made since the last query, each right after
// a query that found nothing new (which passes over the bodies without syncing them).
struct ChangeCase {
  const char* name;
  void (*change)(GameObject& wall, BoxCollider& box, Rigidbody& body);
  float distance;  // along the ray from the origin; < 0: nothing is hit
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
class ChangeTable : public PhysicsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTable, TheNextQuerySeesIt) {
  const ChangeCase& c = GetParam();
  GameObject* holder = Object("Holder", {0, 0, 5});
  GameObject* wall = Object("Wall", {}, &holder->transform(), 3);
  BoxCollider* box = Box(wall);
  Rigidbody* body = Body(holder, true);
  eng->Step();
  RaycastHit hit;
  const int mask = 1 << 3;
  for (int i = 0; i < 2; ++i) {  // the second finds nothing new
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, mask, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  }
  c.change(*wall, *box, *body);
  const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, mask, QueryTriggerInteraction::Ignore);
  if (c.distance < 0) {
    EXPECT_FALSE(found);
  } else {
    ASSERT_TRUE(found);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeTable,
    ::testing::Values(
        ChangeCase{"Moved", [](GameObject& w, BoxCollider&, Rigidbody&) { w.transform().SetLocalPosition({0, 0, 2}); }, 6.5f},
        ChangeCase{"BodyMoved",
                   [](GameObject& w, BoxCollider&, Rigidbody&) { w.transform().Parent()->SetPosition({0, 0, 9}); }, 8.5f},
        ChangeCase{"Grown", [](GameObject&, BoxCollider& b, Rigidbody&) { b.SetSize({1, 1, 3}); }, 3.5f},
        ChangeCase{"CentreMoved", [](GameObject&, BoxCollider& b, Rigidbody&) { b.SetCenter({0, 0, -1}); }, 3.5f},
        ChangeCase{"MadeTrigger", [](GameObject&, BoxCollider& b, Rigidbody&) { b.SetIsTrigger(true); }, -1},
        ChangeCase{"OtherLayer", [](GameObject& w, BoxCollider&, Rigidbody&) { w.SetLayer(4); }, -1},
        ChangeCase{"SwitchedOff", [](GameObject& w, BoxCollider&, Rigidbody&) { w.SetActive(false); }, -1},
        ChangeCase{"ColliderOff", [](GameObject&, BoxCollider& b, Rigidbody&) { b.SetEnabled(false); }, -1},
        ChangeCase{"SecondCollider",
                   [](GameObject& w, BoxCollider&, Rigidbody&) {
                     GameObject* near = w.world().CreateObject("Near");
                     near->SetLayer(3);
                     near->transform().SetPosition({0, 0, 2});
                     near->AddComponent<BoxCollider>();
                   },
                   1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SwitchedOffColliderIsNotHit) {
  GameObject* wall = Object("Wall", {0, 0, 5});
  BoxCollider* box = Box(wall);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  box->SetEnabled(true);
  wall->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsTest, ShapesAreHitAtTheirSurfaces) {
  GameObject* ball = Object("Ball", {0, 0, 10});
  ball->AddComponent<SphereCollider>()->SetRadius(2);
  GameObject* pill = Object("Pill", {10, 0, 0});
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(4);
  capsule->SetDirection(2);  // along z
  GameObject* offset = Object("Offset", {-10, 0, 0});
  Box(offset)->SetCenter({0, 0, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({10, 0, -10}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f) << "capsule tip at z = -2";
  ASSERT_TRUE(Physics::Raycast({10, 10, 1.5f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({-10, 10, 0}, {0, -1, 0})) << "the box sits at its centre";
  ASSERT_TRUE(Physics::Raycast({-10, 10, 3}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST(PhysicsWithoutEngine, QueriesAnswerEmptyAndDefaults) {
  RaycastHit hit;
  hit.distance = 5;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_TRUE(Approximately(Physics::Gravity(), {0, -9.81f, 0}));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
  Physics::SetGravity({0, 0, 0});  // no engine: nothing to change, nothing breaks
  EXPECT_EQ(PhysicsWorld::Find(), nullptr);
}

}  // namespace
}  // namespace physicstest
