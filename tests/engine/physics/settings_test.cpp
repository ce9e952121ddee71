// The layer collision matrix, the settings asset and authored components.

#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "physics_test_support.h"

namespace physicstest {
namespace {

// Fixture settings: layers 8 and 9 do not interact; [40, 1] names a layer that does not exist.
TEST_F(PhysicsTest, SettingsAssetBuildsTheMatrix) {
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 10));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 1));
  // Every bit is set except that of layer 9, the one layer that 8 ignores.
  EXPECT_EQ(static_cast<uint32_t>(Physics::GetLayerCollisionMask(8)), ~(1u << 9));
  // Layers run from 0 to 31; one outside that range gets an empty mask, and below it collides with
  // nothing.
  EXPECT_EQ(Physics::GetLayerCollisionMask(32), 0);
  EXPECT_FALSE(world->LayersCollide(-1, 0));
  // Checked last because the settings are read at the world's first use, which the queries above
  // have already caused.
  EXPECT_TRUE(Logged("[40, 1]")) << "the bad pair is reported";
}

// Installing physics makes no Bullet world: the first step (or any first use) makes it from the
// project's settings, reporting their faults then, once.
TEST_F(PhysicsTest, TheWorldIsMadeFromTheSettingsAtItsFirstUse) {
  EXPECT_FALSE(Logged("[40, 1]")) << "no world was made by installing physics";
  eng->Step();
  EXPECT_TRUE(Logged("[40, 1]")) << "the first step made it";
  // A baseline taken after the first step: later steps and queries must add no lines, or the
  // settings were reported again.
  const size_t lines = capture_.lines.size();
  Steps(3);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_EQ(capture_.lines.size(), lines) << "made once";
}

struct LayerCase {
  const char* name;
  int moverLayer;
  int zoneLayer;
  bool ignoreAtRunTime;  // Physics::IgnoreLayerCollision(mover, zone) before the pass
  // How often each of the four events below must occur: 1 for a pair that interacts, 0 for one
  // that is filtered out.
  int expected;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }
// The scene depends on the row's layers, so the test body builds it rather than a SetUp.
class LayerTable : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTable, MatrixDecidesWhetherAPairReports) {
  const LayerCase& c = GetParam();
  if (c.ignoreAtRunTime) Physics::IgnoreLayerCollision(c.moverLayer, c.zoneLayer);
  Box(Object("Zone", {}, nullptr, c.zoneLayer), {1, 1, 1}, true);
  Box(Object("Wall", {0, 0, 2}, nullptr, c.zoneLayer));
  GameObject* mover = Object("Mover", {-3, 0, 0}, nullptr, c.moverLayer);
  Box(mover, {0.5f, 0.5f, 0.5f});
  // Front travels with the mover but 2 units along z, in line with Wall, so one pass tests a
  // trigger pair and a solid pair together.
  Box(Object("Front", {0, 0, 2}, &mover->transform(), c.moverLayer), {0.5f, 0.5f, 0.5f});
  Rigidbody* rb = Body(mover, true);
  for (int i = 1; i <= 60; ++i) {
    // The pass runs from x = -3 to 3 in steps of 0.1. The boxes overlap only while x is within 0.5
    // + 0.25 = 0.75 of the centre, so both ends are clear and each pair begins and ends once.
    rb->MovePosition({-3 + 0.1f * static_cast<float>(i), 0, 0});
    eng->Step();
  }
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Mover"), c.expected);
  EXPECT_EQ(journal.Count("Zone:TriggerExit:Mover"), c.expected);
  EXPECT_EQ(journal.Count("Wall:CollisionEnter:Front"), c.expected);
  EXPECT_EQ(journal.Count("Wall:CollisionExit:Front"), c.expected);
  // Ray casts are not subject to the matrix.
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, kInfinity, 1 << c.zoneLayer));
}

// IgnoredBothWays swaps the first row's layers to show that the order of a pair does not matter.
// IgnoredAtRunTime uses the same layers as Collides, so only the run-time call can account for its
// 0.
INSTANTIATE_TEST_SUITE_P(Cases, LayerTable,
                         ::testing::Values(LayerCase{"IgnoredByAsset", 8, 9, false, 0}, LayerCase{"IgnoredBothWays", 9, 8, false, 0},
                                           LayerCase{"Collides", 8, 10, false, 1}, LayerCase{"SameLayer", 9, 9, false, 1},
                                           LayerCase{"IgnoredAtRunTime", 8, 10, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, EachColliderOfABodyIsFilteredByItsOwnLayer) {
  Box(Object("Zone", {}, nullptr, 9), {1, 1, 1}, true);
  GameObject* mover = Object("Mover", {-3, 0, 0});
  // The body's object has no collider of its own and stays on layer 0, so the layers of its two
  // children alone decide what is reported.
  Rigidbody* rb = Body(mover, true);
  Box(Object("Hidden", {0, 0, 0}, &mover->transform(), 8), {0.5f, 0.5f, 0.5f});   // 8 ignores 9
  Box(Object("Seen", {0, 0.1f, 0}, &mover->transform(), 10), {0.5f, 0.5f, 0.5f});  // 10 meets 9
  for (int i = 1; i <= 60; ++i) {
    rb->MovePosition({-3 + 0.1f * static_cast<float>(i), 0, 0});
    eng->Step();
  }
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Seen"), 1);
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Hidden"), 0);
  // The body's object also hears of its children's contacts. Hidden is filtered out, so just the
  // one through Seen arrives.
  EXPECT_EQ(journal.Count("Mover:TriggerEnter:Zone"), 1);
}

TEST_F(PhysicsTest, IgnoringLayersMidOverlapEndsThePair) {
  Box(Object("Zone", {}, nullptr, 10), {2, 2, 2}, true);
  GameObject* mover = Object("Mover", {}, nullptr, 11);
  Box(mover);
  Body(mover, true);
  eng->Step();
  ASSERT_EQ(journal.Count("Zone:TriggerEnter:Mover"), 1);
  // Nothing moves from here to the next step, so the exit must come from the changed matrix alone.
  Physics::IgnoreLayerCollision(10, 11);
  eng->Step();
  EXPECT_EQ(journal.Count("Zone:TriggerExit:Mover"), 1);
  Physics::IgnoreLayerCollision(10, 11, false);
  eng->Step();
  // The journal keeps earlier lines, so 2 means one new enter after the pair was allowed again.
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Mover"), 2);
  // Moving the object to another layer is seen as well.
  mover->SetLayer(8);
  Box(Object("Other", {}, nullptr, 9), {2, 2, 2}, true);
  eng->Step();
  EXPECT_EQ(journal.Count("Other:TriggerEnter:Mover"), 0);
  // Layer 9 ignores 8 but not itself, so the overlap that went unreported on layer 8 now begins.
  mover->SetLayer(9);
  eng->Step();
  EXPECT_EQ(journal.Count("Other:TriggerEnter:Mover"), 1);
}

TEST_F(PhysicsTest, AuthoredSceneBuildsItsBodiesAndColliders) {
  std::string error;
  ASSERT_TRUE(eng->Scenes().LoadNow("Board", LoadSceneMode::Single, &error)) << error;
  GameObject* crate = eng->world().FindObjectByName("Crate");
  ASSERT_NE(crate, nullptr);
  auto* rb = crate->GetComponent<Rigidbody>();
  // The body is dereferenced right below, so a missing one has to end the test here.
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->Mass(), 2.5f);
  EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->AngularDrag(), 0.25f);
  EXPECT_TRUE(rb->UseGravity());
  EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_TRUE(eng->world().FindObjectByName("Zone")->GetComponent<SphereCollider>()->IsTrigger());
  auto* pill = eng->world().FindObjectByName("Pill")->GetComponent<CapsuleCollider>();
  EXPECT_EQ(pill->Direction(), 2);
  EXPECT_FLOAT_EQ(pill->Height(), 3);
  EXPECT_TRUE(Approximately(pill->Center(), {0, 1, 0}));

  // 100 steps of 0.02 s are two seconds of simulated time for the crate to settle.
  Steps(100);
  EXPECT_NEAR(crate->transform().Position().y, 0.5f, 0.05f) << "rests on the floor";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 5, 1.0f}, {0, -1, 0}, hit));
  // Bullet's ray casts stop within a few millimetres of rounded surfaces.
  EXPECT_NEAR(hit.distance, 3.75f, 5e-3f) << "capsule along z, raised by its centre";
  EXPECT_FALSE(Physics::Raycast({0, 5, 8}, {0, -1, 0})) << "a disabled collider is not in the world";
}

TEST_F(PhysicsTest, CopiesKeepAuthoredPhysicsFields) {
  GameObject* original = Object("Original", {0, 0, 5});
  auto* rb = Body(original, true);
  rb->SetMass(3);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
  auto* capsule = original->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.75f);
  capsule->SetHeight(3);
  capsule->SetDirection(0);
  capsule->SetIsTrigger(true);
  // The copy stands at x = 10, away from the original, so the ray at the end can meet only the
  // copy.
  GameObject* copy = Instantiate(*original, Vec3{10, 0, 5}, Quat::Identity());
  ASSERT_NE(copy, nullptr);
  auto* rb2 = copy->GetComponent<Rigidbody>();
  auto* capsule2 = copy->GetComponent<CapsuleCollider>();
  ASSERT_NE(rb2, nullptr);
  ASSERT_NE(capsule2, nullptr);
  EXPECT_TRUE(rb2->IsKinematic());
  EXPECT_FLOAT_EQ(rb2->Mass(), 3);
  EXPECT_EQ(rb2->Constraints(), RigidbodyConstraints::FreezePositionY);
  EXPECT_FLOAT_EQ(capsule2->Radius(), 0.75f);
  EXPECT_FLOAT_EQ(capsule2->Height(), 3);
  EXPECT_EQ(capsule2->Direction(), 0);
  EXPECT_TRUE(capsule2->IsTrigger());
  RaycastHit hit;
  // The copied collider is a trigger, which this query still hits because queries include triggers
  // by default. No step has run, so the copy must be found without one.
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, capsule2);
  // Direction 0 lays the capsule along x, so the ray meets its side one radius before the centre:
  // 5 - 0.75 = 4.25.
  EXPECT_NEAR(hit.distance, 4.25f, 5e-3f);
}

// The project's own settings: the game's layers and the default gravity.
class ProjectSettings : public PhysicsTest {
 protected:
  // SetUp asks for this folder while building the engine, so the override alone swaps the settings
  // for every test of the fixture.
  std::filesystem::path Assets() const override { return BOLT_ASSETS_DIR; }
};

TEST_F(ProjectSettings, LoadsGravityAndMatrix) {
  EXPECT_TRUE(Approximately(world->Gravity(), {0, -9.81f, 0}));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 7));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(7, 7));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(7, 10));
  EXPECT_TRUE(world->QueriesHitTriggers());
}

// Runs the engine on the empty fixtures folder to pin down the defaults used when a project has no
// physics settings.
class NoSettings : public PhysicsTest {
 protected:
  std::filesystem::path Assets() const override { return PHYSICS_EMPTY_FIXTURES; }
};

TEST_F(NoSettings, EverythingCollidesAndNothingIsReported) {
  // These calls also bring the world into use, so the log check at the end covers its creation.
  for (int a = 0; a < kLayerCount; ++a) EXPECT_EQ(world->LayerCollisionMask(a), ~0u);
  EXPECT_TRUE(Approximately(world->Gravity(), {0, -9.81f, 0}));
  EXPECT_TRUE(world->QueriesHitTriggers());
  // The message is evaluated only on failure, when logs has at least one line, so front() is valid
  // there.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

}  // namespace
}  // namespace physicstest
