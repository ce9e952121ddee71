// Ray casts: nearest hit, layer masks, distance limits, triggers, bodies, and nothing hit.

#include <cmath>
#include <limits>
#include <random>

#include "physics_test_support.h"

namespace physicstest {
namespace {

// Fires ray casts into small scenes built with the PhysicsTest helpers and checks which collider
// is hit, how far away and with what normal. Two tables keep their scene fixed and vary one thing:
// RayTable the ray and its filters, ChangeTable a single edit made between queries. The other
// fixture tests place their own shapes, and one of them compares hundreds of seeded random rays
// with answers worked out independently by FaceHit and a sphere formula. Inside a fixture the
// static Physics calls answer from the world that PhysicsTest::SetUp installed, often before any
// step has run. One test runs the same calls with no engine at all.
struct RayCase {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  int mask;
  QueryTriggerInteraction triggers;
  const char* expected;  // name of the hit collider's object, or nullptr for no hit
  // Measured in world units along the normalized direction; read only when expected is set, so
  // rows without a hit leave it 0.
  float distance;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the struct's raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

// On the z axis the unit boxes at 3, 5 and 10 turn their front faces to the origin at 2.5, 4.5 and
// 9.5, which is where the table's distances come from. Part stands apart at x = 5, so rays along
// the axis miss it.
class RayTable : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
 protected:
  void SetUp() override {
    // The base must run first: Object() creates through eng, which does not exist until then.
    PhysicsTest::SetUp();
    Box(Object("Trig", {0, 0, 3}), {1, 1, 1}, true);
    Box(Object("Near", {0, 0, 5}));
    Box(Object("Far", {0, 0, 10}, nullptr, 7));
    GameObject* body = Object("Body", {5, 0, 0});
    Body(body, true);
    // The local offset puts Part at {5, 0, 5} in the world. It is on layer 7 while its body's
    // object stays on layer 0, so a mask can tell which of the two layers counts.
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
    // The message is evaluated only if the check fails, and then something was hit, so collider
    // can be dereferenced.
    EXPECT_FALSE(found) << "hit " << hit.collider->gameObject().Name();
    EXPECT_EQ(hit.collider, nullptr);
    return;
  }
  // Stops here on a miss, because the checks below dereference hit.collider.
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider->gameObject().Name(), c.expected);
  // Near 10004.5 neighbouring floats are about 0.001 apart, so the FromFarAway row needs a
  // tolerance this wide.
  EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
  // The direction is normalized first because distance does not scale with its length: for {0, 0,
  // 7} the raw product would land at z = 31.5 instead of 4.5.
  EXPECT_TRUE(Approximately(hit.point, c.origin + c.direction.Normalized() * c.distance, 2e-3f));
  EXPECT_NEAR(Dot(hit.normal, c.direction.Normalized()), -1.0f, 1e-3f) << "faces the ray";
}

// The limits 4.4 and 4.6 bracket Near's front face at 4.5. StartingInside begins at Near's centre,
// z = 5, and so reports Far's face at 9.5 as 4.5 away. The last two rows fire the same ray: mask 1
// << 7 finds Part, while 1 << 0 matches only the layer of the body's object, which carries no
// collider.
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
  // The collider is the child's own box, while transform() and gameObject() answer for the object
  // holding the Rigidbody. Code that wants the part that was struck has to go through
  // hit.collider.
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
  // With no trigger argument the query follows the global setting, now off, so it passes through
  // Trig and reaches Wall.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Wall");
  // An explicit Collide overrides the global setting, which is still off.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, ~0, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Trig");
}

TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  GameObject* wall = Object("Wall", {0, 0, 5});
  Box(wall);
  // The step lets the world take in the wall at z = 5 first, so the 7.5 below (8 less half the
  // box) can only come from noticing the later move.
  eng->Step();
  wall->transform().SetPosition({0, 0, 8});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  // A fast body's trigger is found where the last step put it, not where the step began.
  GameObject* runner = Object("Runner", {0, 10, 0});
  // At 50 units a second a 0.02 s step covers 1 unit, twice the sensor's width. A pose one step
  // old would therefore leave the sensor clear of the ray cast at x.
  Body(runner, false, false)->SetVelocity({50, 0, 0});
  Box(Object("Sensor", {}, &runner->transform()), {0.5f, 0.5f, 0.5f}, true);
  Steps(5);
  float x = runner->transform().Position().x;
  // Makes sure the runner really travelled; if it had stayed put, the old and new poses would
  // coincide and the ray would prove nothing.
  ASSERT_GT(x, 3.0f);
  ASSERT_TRUE(Physics::Raycast({x, 20, 0}, {0, -1, 0}, hit, kInfinity, ~0, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Sensor");
  EXPECT_EQ(hit.transform(), &runner->transform());
}

// A query between steps sees every kind of change made since the last query, each right after
// a query that found nothing new (which passes over the bodies without syncing them).
struct ChangeCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and reach the scene only
  // through these arguments.
  void (*change)(GameObject& wall, BoxCollider& box, Rigidbody& body);
  float distance;  // along the ray from the origin; < 0: nothing is hit
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
class ChangeTable : public PhysicsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTable, TheNextQuerySeesIt) {
  const ChangeCase& c = GetParam();
  GameObject* holder = Object("Holder", {0, 0, 5});
  // The wall sits at the holder's origin, with its front face at 4.5, and is alone on layer 3, the
  // only layer the queries look at.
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
  // Triggers are ignored here, which is what turns the MadeTrigger change into a miss.
  const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, mask, QueryTriggerInteraction::Ignore);
  if (c.distance < 0) {
    EXPECT_FALSE(found);
  } else {
    ASSERT_TRUE(found);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  }
}

// Each distance is the new centre less half the depth: Moved is 5 + 2 - 0.5 = 6.5, BodyMoved 9 -
// 0.5 = 8.5, Grown 5 - 1.5 = 3.5 and CentreMoved 5 - 1 - 0.5 = 3.5. The rows with -1 take the box
// out of the query's reach.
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
                     // A collider added after the earlier queries must be found too. It needs
                     // layer 3 to pass the mask, and its untouched default size puts the front
                     // face at 2 - 0.5 = 1.5.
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
  // The collider is switched on again first, so that the last miss can only come from the inactive
  // object.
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
  // The height includes the round caps, so the capsule reaches from z = -2 to 2 and a ray from z =
  // -10 meets the tip after 8.
  capsule->SetHeight(4);
  capsule->SetDirection(2);  // along z
  GameObject* offset = Object("Offset", {-10, 0, 0});
  Box(offset)->SetCenter({0, 0, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({10, 0, -10}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f) << "capsule tip at z = -2";
  // z = 1.5 is where the straight side ends and the cap begins (half height 2 less radius 0.5).
  // The surface there is still a full radius up, at y = 0.5.
  ASSERT_TRUE(Physics::Raycast({10, 10, 1.5f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({-10, 10, 0}, {0, -1, 0})) << "the box sits at its centre";
  ASSERT_TRUE(Physics::Raycast({-10, 10, 3}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST(PhysicsWithoutEngine, QueriesAnswerEmptyAndDefaults) {
  RaycastHit hit;
  // A stale value, so that the check below shows a failed query clears the hit rather than leaving
  // it alone.
  hit.distance = 5;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_TRUE(Approximately(Physics::Gravity(), {0, -9.81f, 0}));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
  Physics::SetGravity({0, 0, 0});  // no engine: nothing to change, nothing breaks
  EXPECT_EQ(PhysicsWorld::Find(), nullptr);
}


// Where a ray first meets a box, face by face: each face's plane crossed from outside, at a point
// inside the face. Negative when it misses or starts inside.
float FaceHit(Vec3 origin, Vec3 dir, Vec3 half, Vec3& normal) {
  // A ray that starts inside counts as no hit, matching the engine's rule that such a ray skips
  // that collider.
  if (std::fabs(origin.x) <= half.x && std::fabs(origin.y) <= half.y && std::fabs(origin.z) <= half.z) return -1;
  float best = -1;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      // This also drops a zero component, so the division below never divides by zero.
      if (dir[axis] * side >= 0) continue;  // the face looks away from the ray
      // For example, origin -5, direction 1, half 0.5 and side -1 give t = (-0.5 + 5) / 1 = 4.5.
      const float t = (side * half[axis] - origin[axis]) / dir[axis];
      const Vec3 p = origin + dir * t;
      bool inside = t > 0;
      for (int other = 0; other < 3; ++other)
        if (other != axis) inside = inside && std::fabs(p[other]) <= half[other] * 1.0001f;
      if (inside && (best < 0 || t < best)) {
        best = t;
        normal = {};
        normal[axis] = side;
      }
    }
  }
  // The normal is written only along with a hit, so callers must look at the sign before using it.
  return best;
}

// Turned boxes, boxes turned and moved inside a body's compound, one under a scaled parent, and a
// sphere beside them: every ray hits the face a face-by-face test finds nearest, at its distance
// and with its normal (the sphere where its equation says).
TEST_F(PhysicsTest, TurnedAndCompoundBoxesAreHitOnTheirNearestFace) {
  struct Solid {
    GameObject* go;
    Vec3 size;  // a box's size; a sphere's radius in x
    bool sphere;
  };
  std::vector<Solid> solids;
  // Children are turned in their parent's space, as Object() places them there. Each box is also
  // recorded in solids, so the expected answers cover the same shapes as the world.
  auto turned = [&](const char* name, Vec3 at, Vec3 euler, Vec3 size, Transform* parent = nullptr) {
    GameObject* go = Object(name, at, parent);
    if (parent) go->transform().SetLocalRotation(Quat::Euler(euler));
    else go->transform().SetRotation(Quat::Euler(euler));
    Box(go, size);
    solids.push_back({go, size, false});
  };
  turned("Slab", {0, 0, 6}, {30, 45, 0}, {2, 1, 3});
  turned("Post", {-4, 1, 2}, {0, 0, 20}, {0.5f, 4, 0.5f});
  GameObject* piece = Object("Piece", {3, 0, 1});
  piece->transform().SetRotation(Quat::Euler(0, 30, 10));
  Body(piece, true);
  turned("Arm", {1, 0, 0}, {0, 0, 0}, {2, 0.5f, 0.5f}, &piece->transform());
  turned("Leg", {0, -1, 0.5f}, {40, 0, 0}, {0.5f, 2, 0.5f}, &piece->transform());
  GameObject* wide = Object("Wide", {0, 0, 1.5f}, &piece->transform());
  wide->transform().SetLocalRotation(Quat::Euler(0, 0, 15));
  // Wide has no collider itself; it only passes on its scale. Scaled is not turned relative to it,
  // so it remains a true box, of world size {2, 1, 1}, which FaceHit can handle.
  wide->transform().SetLocalScale({2, 1, 1});
  turned("Scaled", {0.25f, 0, 0}, {0, 0, 0}, {1, 1, 1}, &wide->transform());
  GameObject* ball = Object("Ball", {0, 3, -3});
  ball->AddComponent<SphereCollider>()->SetRadius(0.75f);
  solids.push_back({ball, {0.75f, 0, 0}, true});
  eng->Step();

  // The fixed seed repeats the same rays on every run with a given standard library, so a reported
  // ray number can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    // Rays start on a sphere of radius 15 that encloses all the shapes, so none begins inside one.
    // The cast length of 40 exceeds the sphere's diameter and cannot cut off a hit.
    const Vec3 origin = Vec3{unit(random), unit(random), unit(random)}.Normalized() * 15.0f + Vec3{0, 0, 2};
    // Aimed near one of the shapes: hits on every face, edges and near misses.
    const Vec3 target = solids[static_cast<size_t>(i) % solids.size()].go->transform().Position() +
                        Vec3{unit(random), unit(random), unit(random)} * 1.2f;
    const Vec3 dir = (target - origin).Normalized();
    const Solid* nearest = nullptr;
    float distance = 0;
    Vec3 normal;
    for (const Solid& s : solids) {
      const Transform& t = s.go->transform();
      Vec3 n;
      float d;
      if (s.sphere) {
        const Vec3 to = t.Position() - origin;
        // along is the distance to the point nearest the centre and across the squared distance
        // from the centre to the ray. With the centre 10 straight ahead and r = 0.75, d = 10 -
        // 0.75 = 9.25.
        const float along = Dot(to, dir), across = Dot(to, to) - along * along, r = s.size.x;
        d = across <= r * r ? along - std::sqrt(r * r - across) : -1;
        n = (origin + dir * d - t.Position()).Normalized();
      } else {
        const Vec3 scale = t.LossyScale();
        const Quat back = t.Rotation().Inverse();
        // The ray is moved and turned into the box's own axes, but the scale goes into the half
        // size instead. Lengths along the ray are unchanged that way, so d can be compared between
        // solids.
        d = FaceHit(back * (origin - t.Position()), back * dir, Vec3{s.size.x * scale.x, s.size.y * scale.y, s.size.z * scale.z} * 0.5f, n);
        n = t.Rotation() * n;
      }
      // Misses arrive as -1 and are dropped here together with their meaningless normals.
      if (d > 0 && (!nearest || d < distance)) {
        nearest = &s;
        distance = d;
        normal = n;
      }
    }
    RaycastHit hit;
    const bool found = Physics::Raycast(Ray(origin, dir), hit, 40);
    ASSERT_EQ(found, nearest != nullptr) << "ray " << i;
    if (!found) continue;
    ++hits;
    EXPECT_EQ(&hit.collider->gameObject(), nearest->go) << "ray " << i;
    // Boxes are hit exactly; the sphere goes through Bullet's general convex cast, which stops
    // within its tolerance of the surface.
    const float tolerance = nearest->sphere ? 1e-2f : 1e-4f * distance;
    EXPECT_NEAR(hit.distance, distance, tolerance) << "ray " << i;
    EXPECT_GT(Dot(hit.normal, normal), nearest->sphere ? 0.99f : 0.9999f) << "ray " << i;
  }
  // Guards against the loop passing because nearly every ray missed.
  EXPECT_GT(hits, 200) << "most rays aim at the shapes";
}

}  // namespace
}  // namespace physicstest
