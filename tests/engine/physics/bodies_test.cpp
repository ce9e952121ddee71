// Bodies: gravity, kinematic switching, forces, damping, constraints and transform sync.

#include "physics_test_support.h"

namespace physicstest {
namespace {

// Steps bodies through the engine and compares velocity, position and rotation with values worked
// out by hand for a 0.02 s step. A case typically builds an object, gives it a box and a body,
// changes one property, steps, and reads the result back from the Rigidbody and the transform.
// Tables of rows cover gravity, force modes, switched forces, frozen axes and scale, with the
// fixture supplying the engine, the physics world and the event journal. Order matters throughout:
// some changes must show at once and others only after the next step, and the checks are placed to
// tell the two apart.
TEST_F(PhysicsTest, FreeFallFollowsTheWorldGravity) {
  EXPECT_TRUE(Approximately(Physics::Gravity(), {0, -9.81f, 0}));
  GameObject* go = Object("Stone", {0, 100, 0});
  Box(go);
  Rigidbody* rb = Body(go, false, true);
  Steps(50);  // one second
  EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.05f);
  // The tolerance covers the integrator. Velocity is updated before position, so 50 steps fall
  // 9.81 * 0.0004 * (1 + 2 + ... + 50) = 5.003 m, while the formula gives 4.905 m.
  EXPECT_NEAR(go->transform().Position().y, 100 - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(go->transform().Position().x, 0.0f, 1e-5f);
}

struct GravityCase {
  const char* name;
  bool useGravity;
  Vec3 worldGravity;
  float expectedDy;  // sign of the fall after 20 steps: -1, 0 or +1
};
// GoogleTest finds PrintTo by the namespace of its argument, so it must stay beside the struct.
// Without it a failing row is printed as raw bytes instead of its name.
void PrintTo(const GravityCase& c, std::ostream* os) { *os << c.name; }
class GravityTable : public PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(GravityTable, BodyMovesAsGravitySays) {
  const GravityCase& c = GetParam();
  Physics::SetGravity(c.worldGravity);
  // Read back before any step: the setter must take effect at once.
  EXPECT_TRUE(Approximately(Physics::Gravity(), c.worldGravity));
  GameObject* go = Object("Stone", {0, 10, 0});
  Box(go);
  Body(go, false, c.useGravity);
  Steps(20);
  // Twenty steps under 9.81 m/s² move the body 9.81 * 0.0004 * 210 = 0.82 m, far beyond the 0.1 m
  // limit used below.
  float dy = go->transform().Position().y - 10;
  // Multiplying by the expected sign lets one check serve both directions: a fall of -0.82 times
  // -1 and a rise of 0.82 times 1 both pass. Zero has no sign to multiply by, so it needs its own
  // branch.
  if (c.expectedDy == 0) EXPECT_NEAR(dy, 0.0f, 1e-5f);
  else EXPECT_GT(dy * c.expectedDy, 0.1f);
}

// The two rows that expect 0 switch gravity off from different sides, once on the body and once in
// the world. The last argument turns each row's name into the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GravityTable,
                         ::testing::Values(GravityCase{"Default", true, {0, -9.81f, 0}, -1},
                                           GravityCase{"BodyIgnoresGravity", false, {0, -9.81f, 0}, 0},
                                           GravityCase{"WorldWithoutGravity", true, {0, 0, 0}, 0},
                                           GravityCase{"UpsideDown", true, {0, 9.81f, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GravitySwitchedOffMidFlightKeepsTheVelocity) {
  GameObject* go = Object("Stone", {0, 10, 0});
  Box(go);
  Rigidbody* rb = Body(go, false, true);
  Steps(10);
  // A copy taken at about -1.96 m/s, after 10 steps of falling. Ten more steps without gravity
  // must neither add to it nor reset it.
  Vec3 v = rb->Velocity();
  rb->SetUseGravity(false);
  Steps(10);
  EXPECT_TRUE(Approximately(rb->Velocity(), v, 1e-4f));
}

TEST_F(PhysicsTest, KinematicSwitchedAtRunTime) {
  GameObject* go = Object("Piece", {0, 10, 0});
  Box(go);
  Rigidbody* rb = Body(go, false, true);
  Steps(10);
  // Makes sure the body was really falling (about 0.22 m by now), or the check that it is held
  // would prove nothing.
  ASSERT_LT(go->transform().Position().y, 9.9f);

  rb->SetIsKinematic(true);
  Steps(1);
  // Sampled one step after the switch, so the check below covers only the time when the body is
  // fully kinematic.
  float held = go->transform().Position().y;
  Steps(20);
  EXPECT_FLOAT_EQ(go->transform().Position().y, held);
  EXPECT_TRUE(Approximately(rb->Velocity(), {}, 1e-5f));
  // While kinematic it follows its transform.
  go->transform().SetPosition({3, 5, 0});
  // A kinematic body takes its pose from the transform here, so after one step both sides must
  // report the new position.
  Steps(1);
  EXPECT_TRUE(Approximately(rb->Position(), {3, 5, 0}));
  EXPECT_TRUE(Approximately(go->transform().Position(), {3, 5, 0}));

  rb->SetIsKinematic(false);
  Steps(1);
  // One step of gravity gives -0.196 m/s. The fall speed from before the switch (about -1.96) and
  // the jump to (3, 5, 0) must leave nothing behind.
  EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.02f, 1e-3f) << "falls again from rest";
  Steps(10);
  // Eleven steps from rest fall 9.81 * 0.0004 * 66 = 0.26 m, to about 4.74.
  EXPECT_LT(go->transform().Position().y, 4.9f);
}

TEST_F(PhysicsTest, KinematicBodyReportsWhileSwitchedAndNotAfter) {
  GameObject* zone = Object("Zone");
  // The zone reaches from -1 to 1 and the piece lies inside it, so the overlap never depends on
  // movement.
  Box(zone, {2, 2, 2}, true);
  GameObject* piece = Object("Piece", {0, 0.5f, 0});
  Box(piece);
  Rigidbody* rb = Body(piece, true);
  Steps(2);
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Piece"), 1);
  // Picked up: dynamic without gravity, held in place by code; the overlap goes on.
  rb->SetIsKinematic(false);
  Steps(5);
  rb->SetIsKinematic(true);
  Steps(5);
  // Counts cover the whole run. If a switch removed the body and added it again, a second enter or
  // an exit would show up here.
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Piece"), 1);
  EXPECT_EQ(journal.Count("Zone:TriggerExit:Piece"), 0);
}

TEST_F(PhysicsTest, KinematicSwitchKeepsTheContactsItHasAndBeginsNothingAgain) {
  // No body is added, so the wall is static and only the piece changes kind.
  Box(Object("Wall", {1, 0.5f, 0}));
  GameObject* piece = Object("Piece", {0, 0.5f, 0});  // face to face with the wall
  Box(piece);
  Rigidbody* rb = Body(piece, true);
  Steps(2);
  ASSERT_EQ(journal.Count("Wall:CollisionEnter:Piece"), 1);
  ASSERT_EQ(world->ManifoldCount(), 1);
  // The piece starts kinematic, so each pass is a real change of kind, and both directions are
  // tried twice.
  for (bool kinematic : {false, true, false, true}) {
    rb->SetIsKinematic(kinematic);
    // Applies the switch without stepping. The manifold is counted before a step could find the
    // contact again and hide its loss.
    Physics::SyncTransforms();
    // Switched in place: Bullet keeps the pair's manifold (a rebuilt body would have lost it).
    EXPECT_EQ(world->ManifoldCount(), 1) << "kinematic " << kinematic;
    // Stops any push gained while dynamic from carrying the piece off the wall, which would end
    // the contact for another reason.
    rb->SetVelocity({});
    Steps(1);
  }
  EXPECT_EQ(journal.Count("Wall:CollisionEnter:Piece"), 1);
  EXPECT_EQ(journal.Count("Wall:CollisionExit:Piece"), 0);
}

// Force and Acceleration wait for the next step, so their immediate value is 0. Impulse and
// VelocityChange alter the velocity inside the call, and the step adds nothing more.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float immediate;  // velocity x right after the call
  float afterStep;  // velocity x after one step
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
class ForceTable : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTable, VelocityChangesByMode) {
  GameObject* go = Object("Crate");
  Box(go);
  Rigidbody* rb = Body(go, false, false);
  rb->SetMass(2);
  eng->Step();
  // Expected x after a step, by mode: Force 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 = 0.2 with
  // mass left out, Impulse 10 / 2 = 5, VelocityChange 10.
  rb->AddForce({10, 0, 0}, GetParam().mode);
  EXPECT_NEAR(rb->Velocity().x, GetParam().immediate, 1e-5f);
  eng->Step();
  EXPECT_NEAR(rb->Velocity().x, GetParam().afterStep, 1e-5f);
  // A force that was not cleared would reach 0.2 in the Force row on this second step.
  eng->Step();
  EXPECT_NEAR(rb->Velocity().x, GetParam().afterStep, 1e-5f) << "a force acts for one step only";
}

// Mass 2 kg, vector (10, 0, 0), step 0.02 s.
INSTANTIATE_TEST_SUITE_P(Modes, ForceTable,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5, 5},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicAndSwitchedOffBodiesIgnoreForces) {
  GameObject* go = Object("Crate");
  Box(go);
  Rigidbody* rb = Body(go, true);
  eng->Step();
  rb->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  rb->SetVelocity({3, 0, 0});
  eng->Step();
  // Either call, if obeyed, would show after one step: 10 m/s moves 0.2 m and 3 m/s moves 0.06 m.
  EXPECT_TRUE(Approximately(go->transform().Position(), {}, 1e-6f));
  // Made dynamic first, so that being inactive is the only reason left for the next force to be
  // ignored.
  rb->SetIsKinematic(false);
  go->SetActive(false);
  rb->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  go->SetActive(true);
  // Read after the object is active again: the force must have been dropped, not stored for its
  // return.
  EXPECT_TRUE(Approximately(rb->Velocity(), {}, 1e-6f));
}

// A force given to a dynamic body that then turns kinematic: the next step takes it away, as it
// would from a dynamic body, so that it does not act once the body is dynamic again.
struct SwitchedForceCase {
  const char* name;
  int kinematicSteps;  // steps while kinematic before it turns dynamic again
  float afterStep;     // velocity x after the first step as a dynamic body again
};
void PrintTo(const SwitchedForceCase& c, std::ostream* os) { *os << c.name; }
class SwitchedForceTable : public PhysicsTest, public ::testing::WithParamInterface<SwitchedForceCase> {};

TEST_P(SwitchedForceTable, AForceLastsUntilTheNextStepWhateverTheBodyIs) {
  GameObject* go = Object("Crate");
  Box(go);
  Rigidbody* rb = Body(go, false, false);
  rb->SetMass(2);
  eng->Step();
  rb->AddForce({10, 0, 0}, ForceMode::Force);
  rb->SetIsKinematic(true);
  // With 0 the loop does not run, so the force is still pending when the body turns dynamic and
  // gives 10 / 2 * 0.02 = 0.1. One kinematic step is enough to discard it.
  for (int i = 0; i < GetParam().kinematicSteps; ++i) eng->Step();
  rb->SetIsKinematic(false);
  eng->Step();
  EXPECT_NEAR(rb->Velocity().x, GetParam().afterStep, 1e-5f);
  // A second dynamic step must not apply the force again.
  eng->Step();
  EXPECT_NEAR(rb->Velocity().x, GetParam().afterStep, 1e-5f);
}

// Mass 2 kg, force (10, 0, 0), step 0.02 s.
INSTANTIATE_TEST_SUITE_P(Steps, SwitchedForceTable,
                         ::testing::Values(SwitchedForceCase{"BackBeforeAnyStep", 0, 0.1f},
                                           SwitchedForceCase{"OneStepKinematic", 1, 0},
                                           SwitchedForceCase{"ThreeStepsKinematic", 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DragDividesVelocityEachStep) {
  GameObject* go = Object("Puck");
  Box(go);
  Rigidbody* rb = Body(go, false, false);
  rb->SetDrag(1);
  eng->Step();
  rb->SetVelocity({10, 0, 0});
  eng->Step();
  // Drag divides by 1 + drag * step, giving 9.804. Multiplying by 1 - drag * step would give 9.8,
  // which the tolerance is tight enough to reject.
  EXPECT_NEAR(rb->Velocity().x, 10 / 1.02f, 1e-3f);
  // With the step above this makes 50, hence the power of 50 below, about 3.72.
  Steps(49);
  EXPECT_NEAR(rb->Velocity().x, 10 / std::pow(1.02f, 50.0f), 1e-2f);
}

struct FreezeCase {
  const char* name;
  RigidbodyConstraints constraints;
  Vec3 velocity;          // set at the start
  Vec3 angularVelocity;   // degrees per second
  Vec3 expectedMove;      // 1 where the position must change, 0 where it must not
  bool expectTurn;
};
void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }
class FreezeTable : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeTable, FrozenAxesStayPut) {
  const FreezeCase& c = GetParam();
  GameObject* go = Object("Piece", {0, 10, 0});
  Box(go);
  // Gravity is on, so Y must change in every row that leaves it free, even where the start
  // velocity has no Y part.
  Rigidbody* rb = Body(go, false, true);
  rb->SetConstraints(c.constraints);
  eng->Step();
  rb->SetVelocity(c.velocity);
  rb->SetAngularVelocity(c.angularVelocity);
  Steps(20);
  // Measured from the spawn point, so a drift during the first step, before the velocities are
  // set, counts as well.
  Vec3 moved = go->transform().Position() - Vec3{0, 10, 0};
  for (int i = 0; i < 3; ++i) {
    // A free axis at 1 m/s covers 0.4 m in 20 steps, well above 0.05, while a frozen one may not
    // creep at all.
    if (c.expectedMove[i] != 0) EXPECT_GT(std::fabs(moved[i]), 0.05f) << "axis " << i;
    else EXPECT_NEAR(moved[i], 0.0f, 1e-5f) << "axis " << i;
  }
  float turned = Angle(go->transform().Rotation(), Quat::Identity());
  // At 90 degrees per second, 20 steps turn the body by about 36 degrees.
  if (c.expectTurn) EXPECT_GT(turned, 1.0f);
  else EXPECT_NEAR(turned, 0.0f, 0.01f);
}

// FreezePositionY has to cancel both gravity and a start velocity of 5. FreezeRotation still
// expects a move in Y, since only turning is locked.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreezeTable,
    ::testing::Values(
        FreezeCase{"None", RigidbodyConstraints::None, {1, 0, 1}, {0, 90, 0}, {1, 1, 1}, true},
        FreezeCase{"FreezePositionY", RigidbodyConstraints::FreezePositionY, {1, 5, 0}, {}, {1, 0, 0}, false},
        FreezeCase{"FreezePositionXZ", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ,
                   {1, 0, 1}, {}, {0, 1, 0}, false},
        FreezeCase{"FreezePosition", RigidbodyConstraints::FreezePosition, {1, 1, 1}, {}, {0, 0, 0}, false},
        FreezeCase{"FreezeRotation", RigidbodyConstraints::FreezeRotation, {}, {90, 90, 90}, {0, 1, 0}, false},
        FreezeCase{"FreezeAll", RigidbodyConstraints::FreezeAll, {3, 3, 3}, {90, 0, 0}, {0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsDynamicBody) {
  GameObject* go = Object("Puck");
  Box(go);
  Rigidbody* rb = Body(go, false, false);
  eng->Step();
  rb->SetVelocity({1, 0, 0});
  Steps(5);
  // The body has drifted to about 0.1 by now. The jump replaces that position, and the next step
  // adds 1 * 0.02 to it, giving 10.02.
  go->transform().SetPosition({10, 0, 0});
  eng->Step();
  EXPECT_NEAR(go->transform().Position().x, 10.02f, 1e-4f) << "teleported, and the velocity kept";
  EXPECT_NEAR(rb->Position().x, 10.02f, 1e-4f);
}

TEST_F(PhysicsTest, MovePositionGivesKinematicBodyAVelocityThatPushes) {
  // Unit boxes at 0 and 1.01 leave a gap of 0.01 m, which the pusher's first move of 0.02 m
  // closes.
  GameObject* crate = Object("Crate", {1.01f, 0, 0});
  Box(crate);
  Rigidbody* crateBody = Body(crate, false, false);
  GameObject* pusher = Object("Pusher", {0, 0, 0});
  Box(pusher);
  Rigidbody* rb = Body(pusher, true);
  eng->Step();
  for (int i = 1; i <= 10; ++i) {
    // The target is a world position, not an offset, so it grows with i. Moving 0.02 m per 0.02 s
    // step is the 1 m/s checked below.
    rb->MovePosition({0.02f * static_cast<float>(i), 0, 0});
    eng->Step();
  }
  EXPECT_NEAR(pusher->transform().Position().x, 0.2f, 1e-5f);
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-3f);
  EXPECT_GT(crateBody->Velocity().x, 0.5f);
  // The pusher's front face ends at 0.7, so a crate that is not overlapped has its centre near 1.2
  // or beyond.
  EXPECT_GT(crate->transform().Position().x, 1.1f);
}

TEST_F(PhysicsTest, MoveRotationTurnsKinematicBody) {
  GameObject* go = Object("Door");
  Box(go);
  Rigidbody* rb = Body(go, true);
  eng->Step();
  rb->MoveRotation(Quat::Euler(0, 90, 0));
  eng->Step();
  // The whole quarter turn is done in a single step.
  EXPECT_NEAR(Angle(go->transform().Rotation(), Quat::Euler(0, 90, 0)), 0.0f, 0.01f);
}

enum class Holder { Static, Kinematic, Dynamic };
struct ScaleCase {
  const char* name;
  Holder holder;
  bool onChild;  // the collider sits on a child of the scaled object
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
class ScaleTable : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTable, ColliderFollowsTheWorldScale) {
  GameObject* go = Object("Big", {0, 0, 5});
  // Static means no body at all. The dynamic body gets no gravity, or it would sink out of the
  // ray's path during the steps.
  if (GetParam().holder != Holder::Static) Body(go, GetParam().holder == Holder::Kinematic, false);
  // The child has no offset of its own, so the same distances hold whether the collider sits on
  // the object or below it.
  Box(GetParam().onChild ? Object("Part", {}, &go->transform()) : go);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  go->transform().SetLocalScale({4, 4, 4});
  // No step since the scale changed: the query itself must see the new size. The half size grows
  // from 0.5 to 2, so the near face moves from 4.5 to 3.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  eng->Step();
  // Shrinking goes through a step instead, so both ways of picking up a new scale are covered.
  go->transform().SetLocalScale({1, 1, 1});
  eng->Step();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleTable,
                         ::testing::Values(ScaleCase{"Static", Holder::Static, false}, ScaleCase{"StaticChild", Holder::Static, true},
                                           ScaleCase{"Kinematic", Holder::Kinematic, false},
                                           ScaleCase{"KinematicChild", Holder::Kinematic, true},
                                           ScaleCase{"Dynamic", Holder::Dynamic, false}, ScaleCase{"DynamicChild", Holder::Dynamic, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderReparentedToAnotherBodyMovesWithIt) {
  GameObject* a = Object("A", {0, 0, 0});
  Rigidbody* ra = Body(a, true);
  GameObject* b = Object("B", {10, 0, 0});
  Rigidbody* rbB = Body(b, true);
  GameObject* part = Object("Part", {0, 0, 5}, &a->transform());
  BoxCollider* box = Box(part);
  eng->Step();
  EXPECT_EQ(box->AttachedRigidbody(), ra);
  // The local offset (0, 0, 5) now counts from B, which puts the part at (10, 0, 5) and out of the
  // ray along A.
  part->transform().SetParent(&b->transform(), false);  // keeps its local offset
  eng->Step();
  EXPECT_EQ(box->AttachedRigidbody(), rbB);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
  // The hit names the body that owns the collider, although that body sits on the parent object.
  EXPECT_EQ(hit.rigidbody, rbB);
  b->transform().SetPosition({20, 0, 0});
  eng->Step();
  EXPECT_TRUE(Physics::Raycast({20, 0, 0}, {0, 0, 1}));
  // Keeps the world position (20, 0, 5), so the last ray still hits even though no body owns the
  // collider any more.
  part->transform().SetParent(nullptr, true);  // now scenery
  eng->Step();
  EXPECT_EQ(box->AttachedRigidbody(), nullptr);
  EXPECT_TRUE(Physics::Raycast({20, 0, 0}, {0, 0, 1}));
}

}  // namespace
}  // namespace physicstest
