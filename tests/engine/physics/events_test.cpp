// Trigger and contact events: one begin and one end per pass, whatever the kinds of the two sides.

#include "physics_test_support.h"

namespace physicstest {
namespace {

// Drives colliders into, through and out of each other and checks the journal of callbacks that
// the probes on both objects write. Tables vary how the mover travels, which side is a trigger and
// how a pair ends: by passing, switching off or destroying. Later cases cover resting and sleeping
// bodies, contact data, callbacks that destroy or throw, and child colliders owned by a parent's
// body. Events are raised by stepping the engine, so each change is followed by at least one step
// before the journal is read, and exact counts catch repeated events as well as lost ones.
enum class Mover { KinematicMove, KinematicTeleport, Dynamic, StaticMoved };
enum class Target { Static, Kinematic, Dynamic };
// None means that not a single event of either kind may be reported.
enum class Expect { None, Contact, Trigger };

struct PassCase {
  const char* name;
  Mover mover;
  bool moverTrigger;
  Target target;
  bool targetTrigger;
  Expect expect;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// Each row runs the same journey, so rows differ only in the kinds of the two sides and in the way
// the mover is driven.
class PassThrough : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// The mover (a 0.5 m box) travels from x = -3 to x = +3 at 0.1 m per step through the target (a
// 1 m box at the origin); the overlap lasts several steps.
TEST_P(PassThrough, ReportsOneBeginAndOneEnd) {
  const PassCase& c = GetParam();
  GameObject* target = Object("Target");
  Box(target, {1, 1, 1}, c.targetTrigger);
  // A static target is a collider without any body.
  if (c.target != Target::Static) Body(target, c.target == Target::Kinematic);

  GameObject* mover = Object("Mover", {-3, 0, 0});
  Box(mover, {0.5f, 0.5f, 0.5f}, c.moverTrigger);
  // Stays null for a moved static collider. The uses below are limited to movers that have a body.
  Rigidbody* rb = nullptr;
  if (c.mover != Mover::StaticMoved) rb = Body(mover, c.mover != Mover::Dynamic);
  // 5 m/s over a 0.02 s step is 0.1 m, the same pace the other movers are given by hand.
  if (c.mover == Mover::Dynamic) rb->SetVelocity({5, 0, 0});

  // Half sizes 0.25 and 0.5 add up to 0.75, so the boxes overlap while x is between about -0.75
  // and 0.75, some 15 steps of the 60.
  for (int i = 0; i < 60; ++i) {
    Vec3 next = Vec3{-3 + 0.1f * static_cast<float>(i + 1), 0, 0};
    // MovePosition asks the body to travel during the step, while SetPosition below places the
    // object directly. Both must yield the same events.
    if (c.mover == Mover::KinematicMove) rb->MovePosition(next);
    if (c.mover == Mover::KinematicTeleport || c.mover == Mover::StaticMoved) mover->transform().SetPosition(next);
    eng->Step();
  }
  // A mover that was blocked would never raise its exit, so this failure explains the ones that
  // would follow.
  EXPECT_GT(mover->transform().Position().x, 2.5f) << "the mover did not get through";

  const char* enter = c.expect == Expect::Trigger ? "TriggerEnter" : "CollisionEnter";
  const char* exit = c.expect == Expect::Trigger ? "TriggerExit" : "CollisionExit";
  if (c.expect == Expect::None) {
    // The message is built only when the check fails, that is when there is a first line, so
    // front() is not called on an empty list.
    EXPECT_TRUE(journal.lines.empty()) << journal.lines.front();
    return;
  }
  EXPECT_EQ(journal.Count(std::string("Mover:") + enter + ":Target"), 1);
  EXPECT_EQ(journal.Count(std::string("Target:") + enter + ":Mover"), 1);
  EXPECT_EQ(journal.Count(std::string("Mover:") + exit + ":Target"), 1);
  EXPECT_EQ(journal.Count(std::string("Target:") + exit + ":Mover"), 1);
  // The four counts above look at one kind only. The total shows that no trigger event came with a
  // contact, or the reverse.
  EXPECT_EQ(journal.lines.size(), 4u) << "events of the wrong kind";
  // The world must also forget the pair, not just report its end.
  EXPECT_EQ(world->TouchingPairCount(), 0u);
}

// The rule behind the rows: a trigger on either side makes it a trigger event, two plain boxes
// make a contact, and two colliders without bodies report nothing. No plain dynamic box meets a
// plain box here, because the collision would stop it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PassThrough,
    ::testing::Values(
        PassCase{"KinematicBoxThroughStaticBox", Mover::KinematicMove, false, Target::Static, false, Expect::Contact},
        PassCase{"KinematicBoxThroughStaticTrigger", Mover::KinematicMove, false, Target::Static, true, Expect::Trigger},
        PassCase{"KinematicTriggerThroughStaticBox", Mover::KinematicMove, true, Target::Static, false, Expect::Trigger},
        PassCase{"KinematicTriggerThroughStaticTrigger", Mover::KinematicMove, true, Target::Static, true, Expect::Trigger},
        PassCase{"KinematicBoxThroughKinematicBox", Mover::KinematicMove, false, Target::Kinematic, false, Expect::Contact},
        PassCase{"KinematicBoxThroughKinematicTrigger", Mover::KinematicMove, false, Target::Kinematic, true, Expect::Trigger},
        PassCase{"KinematicTriggerThroughDynamicBox", Mover::KinematicMove, true, Target::Dynamic, false, Expect::Trigger},
        PassCase{"TeleportedKinematicThroughStaticTrigger", Mover::KinematicTeleport, false, Target::Static, true, Expect::Trigger},
        PassCase{"TeleportedKinematicThroughStaticBox", Mover::KinematicTeleport, false, Target::Static, false, Expect::Contact},
        PassCase{"DynamicBoxThroughStaticTrigger", Mover::Dynamic, false, Target::Static, true, Expect::Trigger},
        PassCase{"DynamicBoxThroughKinematicTrigger", Mover::Dynamic, false, Target::Kinematic, true, Expect::Trigger},
        PassCase{"DynamicTriggerThroughStaticBox", Mover::Dynamic, true, Target::Static, false, Expect::Trigger},
        PassCase{"DynamicTriggerThroughDynamicBox", Mover::Dynamic, true, Target::Dynamic, false, Expect::Trigger},
        PassCase{"StaticBoxMovedThroughStaticTrigger", Mover::StaticMoved, false, Target::Static, true, Expect::None},
        PassCase{"StaticBoxMovedThroughStaticBox", Mover::StaticMoved, false, Target::Static, false, Expect::None}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// ---- a pass that no step overlaps ----

enum class Fast { DynamicVelocity, KinematicMove, Teleport };
// The start and end positions do not overlap the wall, so a check of overlaps at the end of a step
// would miss the pass.
struct FastCase {
  const char* name;
  Fast how;
  bool moverTrigger;
  bool wallTrigger;
  int expected;  // begins (and ends) on each side
};

void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class FastPass : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

// A 0.2 m mover goes from x = -2.1 to x = +1.9 in one step through a 5 cm wall at the origin.
TEST_P(FastPass, ThinTriggerStillSeesOneEnterAndOneExit) {
  const FastCase& c = GetParam();
  GameObject* wall = Object("Wall");
  Box(wall, {0.05f, 2, 2}, c.wallTrigger);
  GameObject* mover = Object("Mover", {-2.1f, 0, 0});
  Box(mover, {0.2f, 0.2f, 0.2f}, c.moverTrigger);
  Rigidbody* rb = Body(mover, c.how != Fast::DynamicVelocity);
  // 200 m/s for 0.02 s is 4 m, from -2.1 to 1.9. This mover therefore makes its pass during the
  // first step, and the other two during the second.
  if (c.how == Fast::DynamicVelocity) rb->SetVelocity({200, 0, 0});
  eng->Step();  // placed at the start
  if (c.how == Fast::KinematicMove) rb->MovePosition({1.9f, 0, 0});
  if (c.how == Fast::Teleport) mover->transform().SetPosition({1.9f, 0, 0});
  // Halts the dynamic mover once it is through, so it does not fly on for another 4 m in the next
  // step.
  rb->SetVelocity({});
  eng->Step();
  EXPECT_GT(mover->transform().Position().x, 1.0f);
  // Both ends of the pass come out in the same step, the begin first.
  const std::string kind = c.moverTrigger || c.wallTrigger ? "Trigger" : "Collision";
  EXPECT_EQ(journal.Count("Mover:" + kind + "Enter:Wall"), c.expected);
  EXPECT_EQ(journal.Count("Wall:" + kind + "Enter:Mover"), c.expected);
  EXPECT_EQ(journal.Count("Mover:" + kind + "Exit:Wall"), c.expected);
  EXPECT_EQ(journal.Count("Wall:" + kind + "Exit:Mover"), c.expected);
  // The teleport row expects no events, so there is no first line to look at.
  if (c.expected) {
    ASSERT_FALSE(journal.lines.empty());
    // Fixes the order as well as the count: the mover hears its begin before anything else is
    // reported.
    EXPECT_EQ(journal.lines.front(), "Mover:" + kind + "Enter:Wall");
  }
  Steps(5);
  // One pass gives 4 lines, a begin and an end on each side. A teleport must still give 0 after
  // more steps.
  EXPECT_EQ(journal.lines.size(), static_cast<size_t>(4 * c.expected)) << "late or repeated events";
}

// Teleport covers the same 4 m as KinematicMove. Only real travel counts as passing through, so a
// jump by SetPosition must report nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FastPass,
    ::testing::Values(FastCase{"DynamicBodyThroughTrigger", Fast::DynamicVelocity, false, true, 1},
                      FastCase{"KinematicMoveThroughTrigger", Fast::KinematicMove, false, true, 1},
                      FastCase{"TriggerOfBodyThroughThinWall", Fast::KinematicMove, true, false, 1},
                      FastCase{"TeleportIsNotAPass", Fast::Teleport, false, true, 0}),
    [](const ::testing::TestParamInfo<FastCase>& info) { return std::string(info.param.name); });

// ---- resting contacts ----

// A body of two boxes resting on a floor: Bullet keeps a manifold per box, yet each collider pair
// begins once and stays begun while the body rests (and sleeps).
TEST_F(PhysicsTest, RestingCompoundBodyReportsEachColliderPairOnce) {
  // Centre -0.5 and height 1 put the top of the floor at y = 0.
  GameObject* floor = Object("Floor", {0, -0.5f, 0});
  Box(floor, {20, 1, 20});
  GameObject* body = Object("Body", {0, 1, 0});
  // The body's own object has no collider. Its shape comes from the two children, whose boxes are
  // 2 m apart.
  Rigidbody* rb = Body(body, false, true);
  GameObject* left = Object("Left", {-1, 0, 0}, &body->transform());
  GameObject* right = Object("Right", {1, 0, 0}, &body->transform());
  Box(left);
  Box(right);

  // Four seconds: enough to fall the 0.5 m, settle and go to sleep.
  Steps(200);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(body->transform().Position().y, 0.5f, 0.05f);
  // At least one manifold per box. The counts below must come out per collider pair, however many
  // manifolds there are.
  EXPECT_GE(world->ManifoldCount(), 2);
  EXPECT_EQ(journal.Count("Floor:CollisionEnter:Left"), 1);
  EXPECT_EQ(journal.Count("Floor:CollisionEnter:Right"), 1);
  EXPECT_EQ(journal.Count("Left:CollisionEnter:Floor"), 1);
  EXPECT_EQ(journal.Count("Right:CollisionEnter:Floor"), 1);
  // The body's own object hears about both of its colliders.
  EXPECT_EQ(journal.Count("Body:CollisionEnter:Floor"), 2);
  EXPECT_TRUE(journal.With("Floor:CollisionExit").empty());
  // Floor with Left and Floor with Right. The pairs must survive the body's sleep, or an exit
  // would have been reported.
  EXPECT_EQ(world->TouchingPairCount(), 2u);

  // The body is asleep, so the end of the contact has to be noticed without any movement of its
  // own.
  floor->SetActive(false);
  eng->Step();
  EXPECT_EQ(journal.Count("Left:CollisionExit:Floor"), 1);
  EXPECT_EQ(journal.Count("Right:CollisionExit:Floor"), 1);
  EXPECT_EQ(journal.Count("Body:CollisionExit:Floor"), 2);
  EXPECT_EQ(journal.Count("Floor:CollisionExit:Left"), 1);
  Steps(20);
  // From rest at 0.5, 20 steps of gravity drop it about 0.8 m. A body still asleep would stay at
  // 0.5.
  EXPECT_LT(body->transform().Position().y, 0.3f) << "the body woke up and fell";
}

TEST_F(PhysicsTest, BodyAsleepInsideTriggerStaysInside) {
  GameObject* floor = Object("Floor", {0, -0.5f, 0});
  Box(floor, {20, 1, 20});
  // The zone spans y from -1 to 3, so the crate is inside both at its start height and when
  // resting at 0.5.
  GameObject* zone = Object("Zone", {0, 1, 0});
  Box(zone, {4, 4, 4}, true);
  GameObject* crate = Object("Crate", {0, 1, 0});
  Box(crate);
  Rigidbody* rb = Body(crate, false, true);
  Steps(300);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Crate"), 1);
  EXPECT_EQ(journal.Count("Zone:TriggerExit:Crate"), 0);
  // Moving the zone away wakes nothing up but still ends the overlap.
  zone->transform().SetPosition({0, 20, 0});
  // The zone now spans 18 to 22, and one step is enough to report the end.
  eng->Step();
  EXPECT_EQ(journal.Count("Zone:TriggerExit:Crate"), 1);
}

TEST_F(PhysicsTest, ContactCarriesVelocityPointsAndNormal) {
  GameObject* floor = Object("Floor", {0, -0.5f, 0});
  Box(floor, {20, 1, 20});
  GameObject* ball = Object("Ball", {0, 0.6f, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  Rigidbody* rb = Body(ball, false, false);
  rb->SetVelocity({0, -2, 0});
  // The ball's lowest point starts 0.1 above the floor and sinks 0.04 per step, so it touches
  // after about 3 steps. Stopping at the first event keeps the first contact in the probes, and 50
  // only limits the wait.
  StepUntil([&] { return !journal.lines.empty(); }, 50);

  auto* floorProbe = floor->GetComponent<Probe>();
  auto* ballProbe = ball->GetComponent<Probe>();
  ASSERT_EQ(floorProbe->enters.size(), 1u);
  ASSERT_EQ(ballProbe->enters.size(), 1u);
  const Collision& onFloor = floorProbe->enters[0];
  const Collision& onBall = ballProbe->enters[0];
  EXPECT_EQ(onFloor.rigidbody, rb);
  // The floor has no body, so the ball is told of a collider with a null rigidbody.
  EXPECT_EQ(onBall.rigidbody, nullptr);
  EXPECT_EQ(onFloor.gameObject(), ball);
  // The velocity of the other side as seen by the listener. The floor sees the ball come at -2 and
  // the ball sees the floor come at +2, both taken before the contact slows the ball.
  EXPECT_TRUE(Approximately(onFloor.relativeVelocity, {0, -2, 0}, 1e-3f));
  EXPECT_TRUE(Approximately(onBall.relativeVelocity, {0, 2, 0}, 1e-3f));
  ASSERT_FALSE(onBall.contacts.empty());
  const ContactPoint& p = onBall.contacts[0];
  EXPECT_TRUE(Approximately(p.normal, {0, 1, 0}, 1e-3f)) << "normal points from the floor towards the ball";
  EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
  // Zero or below means touching or slightly overlapping.
  EXPECT_LE(p.separation, 0.001f);
  // "This" and "other" follow the listener: in the ball's copy of the event its own collider comes
  // first.
  EXPECT_EQ(p.thisCollider, ball->GetComponent<Collider>());
  EXPECT_EQ(p.otherCollider, floor->GetComponent<Collider>());
  ASSERT_FALSE(onFloor.contacts.empty());
  // The same contact told from the floor's side has its normal turned round.
  EXPECT_TRUE(Approximately(onFloor.contacts[0].normal, {0, -1, 0}, 1e-3f));
}

// ---- switching off and destroying ----

enum class Off { MoverObject, TriggerObject, MoverCollider, TriggerCollider, MoverParent, MoverBody };
// Each row switches one thing off and on again while the mover rests inside the zone.
struct OffCase {
  const char* name;
  Off what;
};

void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

class SwitchOff : public PhysicsTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SwitchOff, EndsThePairOnceAndRestartsOnReturn) {
  GameObject* zone = Object("Zone");
  BoxCollider* zoneCollider = Box(zone, {2, 2, 2}, true);
  GameObject* holder = Object("Holder");
  // Placed under a holder so that one row can switch the mover off through its parent.
  GameObject* mover = Object("Mover", {0, 0, 0}, &holder->transform());
  BoxCollider* moverCollider = Box(mover);
  Rigidbody* rb = Body(mover, true);
  eng->Step();
  ASSERT_EQ(journal.Count("Zone:TriggerEnter:Mover"), 1);

  // One switch for both directions, so that what was turned off is exactly what is turned on
  // again.
  auto set = [&](bool on) {
    switch (GetParam().what) {
      case Off::MoverObject: mover->SetActive(on); break;
      case Off::TriggerObject: zone->SetActive(on); break;
      case Off::MoverCollider: moverCollider->SetEnabled(on); break;
      case Off::TriggerCollider: zoneCollider->SetEnabled(on); break;
      case Off::MoverParent: holder->SetActive(on); break;
      // Takes away only the body. The collider stays in place and no longer has a moving side to
      // report for.
      case Off::MoverBody: rb->SetEnabled(on); break;
    }
  };
  set(false);
  // More than one step, so an exit that was repeated on a later step would be counted.
  Steps(3);
  const bool stillTouching = GetParam().what == Off::MoverBody;  // the collider stays, now static
  if (stillTouching) {
    // A static collider inside a static trigger is scenery: the pair ends as well.
    EXPECT_EQ(journal.Count("Zone:TriggerExit:Mover"), 1);
  } else {
    EXPECT_EQ(journal.Count("Zone:TriggerExit:Mover"), 1);
    // The side that was switched off hears the end too.
    EXPECT_EQ(journal.Count("Mover:TriggerExit:Zone"), 1);
  }
  set(true);
  Steps(3);
  // One enter from the start and one from the return: coming back inside the zone counts as a new
  // begin although nothing moved.
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Mover"), 2);
  EXPECT_EQ(journal.Count("Zone:TriggerExit:Mover"), 1);
}

INSTANTIATE_TEST_SUITE_P(What, SwitchOff,
                         ::testing::Values(OffCase{"MoverObject", Off::MoverObject}, OffCase{"TriggerObject", Off::TriggerObject},
                                           OffCase{"MoverCollider", Off::MoverCollider},
                                           OffCase{"TriggerCollider", Off::TriggerCollider},
                                           OffCase{"MoverParent", Off::MoverParent}, OffCase{"MoverBody", Off::MoverBody}),
                         [](const ::testing::TestParamInfo<OffCase>& info) { return std::string(info.param.name); });

struct DestroyCase {
  const char* name;
  bool immediate;
  // False destroys the zone instead of the mover.
  bool destroyMover;
};

void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class DestroyTouching : public PhysicsTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyTouching, SurvivorHearsTheEndOnce) {
  GameObject* zone = Object("Zone");
  Box(zone, {2, 2, 2}, true);
  GameObject* mover = Object("Mover");
  Box(mover);
  Body(mover, true);
  eng->Step();
  ASSERT_EQ(journal.Count("Zone:TriggerEnter:Mover"), 1);

  // The names are swapped together with the victim, so the same checks serve both sides.
  GameObject* victim = GetParam().destroyMover ? mover : zone;
  const std::string survivor = GetParam().destroyMover ? "Zone" : "Mover";
  const std::string dead = GetParam().destroyMover ? "Mover" : "Zone";
  // The immediate form removes the object during the call, before any step, while the deferred one
  // leaves it to the engine. The survivor must hear the same in both.
  if (GetParam().immediate) eng->world().DestroyImmediate(*victim);
  else Destroy(*victim);
  Steps(3);
  EXPECT_EQ(journal.Count(survivor + ":TriggerExit:" + dead), 1);
  // Unlike a side that is switched off, a destroyed one is not told of the end.
  EXPECT_EQ(journal.Count(dead + ":TriggerExit:" + survivor), 0);
  EXPECT_EQ(world->TouchingPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(How, DestroyTouching,
                         ::testing::Values(DestroyCase{"DeferredMover", false, true}, DestroyCase{"DeferredTrigger", false, false},
                                           DestroyCase{"ImmediateMover", true, true}, DestroyCase{"ImmediateTrigger", true, false}),
                         [](const ::testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CallbackThatDestroysTheOtherSideIsSafe) {
  GameObject* zone = Object("Zone");
  Box(zone, {2, 2, 2}, true);
  GameObject* a = Object("A");
  Box(a);
  Body(a, true);
  // A and B sit at the same spot, so both enter the zone in the same step and also touch each
  // other. Destroying one from the callback leaves events of that step still naming it.
  GameObject* b = Object("B");
  Box(b);
  Body(b, true);
  // The zone removes whatever enters it, at once.
  zone->GetComponent<Probe>()->onTriggerEnter = [&](Collider& other) { eng->world().DestroyImmediate(other.gameObject()); };
  eng->Step();
  // Further steps would bring up a pair that still refers to a destroyed collider.
  Steps(2);
  EXPECT_EQ(eng->world().FindObjectByName("A"), nullptr);
  EXPECT_EQ(eng->world().FindObjectByName("B"), nullptr);
  // The sum leaves the order of A and B open and still demands two enters in total.
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:A") + journal.Count("Zone:TriggerEnter:B"), 2);
  EXPECT_EQ(world->TouchingPairCount(), 0u);
}

TEST_F(PhysicsTest, ExceptionInCallbackIsLoggedAndOthersStillHear) {
  struct Thrower : Component {
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom in trigger"); }
  };
  GameObject* zone = Object("Zone");
  Box(zone, {2, 2, 2}, true);
  // The order of components matters: one probe comes before the thrower and the next is added
  // after it.
  zone->AddComponent<Thrower>();
  zone->AddComponent<Probe>()->journal = &journal;  // after the thrower
  GameObject* mover = Object("Mover");
  Box(mover);
  Body(mover, true);
  eng->Step();
  EXPECT_TRUE(Logged("boom in trigger"));
  // A count of 1 would mean that the exception kept the components behind the thrower from being
  // called.
  EXPECT_EQ(journal.Count("Zone:TriggerEnter:Mover"), 2);  // both probes of the zone
  // The other object of the pair must hear its event too.
  EXPECT_EQ(journal.Count("Mover:TriggerEnter:Zone"), 1);
}

// ---- a collider of a child object belongs to the parent's body ----

TEST_F(PhysicsTest, ChildColliderBelongsToParentBody) {
  GameObject* floor = Object("Floor", {0, -0.5f, 0});
  Box(floor, {20, 1, 20});
  GameObject* parent = Object("Parent", {0, 3, 0});
  // The parent has the body but no collider. Its only shape is the child's box, 0.5 m higher up.
  Rigidbody* rb = Body(parent, false, true);
  GameObject* child = Object("Child", {0, 0.5f, 0}, &parent->transform());
  BoxCollider* box = Box(child);
  eng->Step();
  EXPECT_EQ(box->AttachedRigidbody(), rb);

  // The box has 3 m to fall, about 0.78 s or 39 steps, so 200 is a generous limit.
  StepUntil([&] { return journal.Count("Floor:CollisionEnter:Child") > 0; }, 200);
  EXPECT_EQ(journal.Count("Child:CollisionEnter:Floor"), 1);
  // The event goes to the object with the collider and also to the object with the body.
  EXPECT_EQ(journal.Count("Parent:CollisionEnter:Floor"), 1);
  ASSERT_EQ(floor->GetComponent<Probe>()->enters.size(), 1u);
  // The floor is told both parts: the body that hit it and the exact collider, which sit on
  // different objects.
  EXPECT_EQ(floor->GetComponent<Probe>()->enters[0].rigidbody, rb);
  EXPECT_EQ(floor->GetComponent<Probe>()->enters[0].collider, box);
  Steps(100);
  // The child box (centre 0.5 above the parent) rests on the floor: the parent sits at y = 0.
  EXPECT_NEAR(parent->transform().Position().y, 0.0f, 0.05f);
  EXPECT_NEAR(child->transform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ColliderAddedBeforeItsBodyJoinsItLater) {
  GameObject* go = Object("Thing", {0, 5, 0});
  BoxCollider* box = Box(go);
  eng->Step();
  // After a step with no body around, the collider has settled as a static one. The body added
  // next must take it over, not only colliders that come later.
  EXPECT_EQ(box->AttachedRigidbody(), nullptr);
  Rigidbody* rb = Body(go, false, true);
  eng->Step();
  EXPECT_EQ(box->AttachedRigidbody(), rb);
  // Disabling the body lets go of the collider, which is static again after the next step.
  rb->SetEnabled(false);
  eng->Step();
  EXPECT_EQ(box->AttachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace physicstest
