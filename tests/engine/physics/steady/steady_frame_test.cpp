// Steady physics frames allocate nothing: a piece picked up (kinematic), carried through a trigger
// into a wall and back, and dropped (dynamic), over and over, with every begin and end delivered
// to two components per object. The first round may grow the kept buffers; later rounds must not
// allocate, and must still deliver the same events.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

struct Counts {
  int triggerEnter = 0, triggerExit = 0, collisionEnter = 0, collisionExit = 0, contactPoints = 0;
  bool operator==(const Counts&) const = default;
};

// Counts events without allocating, so that the test sees only the engine's allocations.
class Counter : public Component {
 public:
  Counts* counts = nullptr;
  void OnTriggerEnter(Collider&) override { ++counts->triggerEnter; }
  void OnTriggerExit(Collider&) override { ++counts->triggerExit; }
  void OnCollisionEnter(const Collision& c) override {
    ++counts->collisionEnter;
    counts->contactPoints += static_cast<int>(c.contacts.size());
  }
  void OnCollisionExit(const Collision&) override { ++counts->collisionExit; }
};

class SteadyPhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;  // one 0.02 s step per frame
    cfg.dataDir = data_.Path();
    cfg.usePreferences = false;
    eng = std::make_unique<Engine>(cfg);
    physics::Install(*eng);
  }

  GameObject* Object(const std::string& name, Vec3 position, Counts& counts) {
    GameObject* go = eng->world().CreateObject(name);
    go->transform().SetPosition(position);
    // Two listeners: every delivery walks a list of components.
    go->AddComponent<Counter>()->counts = &counts;
    go->AddComponent<Counter>()->counts = &counts;
    return go;
  }
  static BoxCollider* Box(GameObject* go, Vec3 size, bool trigger = false) {
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return b;
  }

  // One round of play: pick up, carry right through the gate into the wall, back, drop, rest.
  void Round(Rigidbody& piece) {
    piece.SetIsKinematic(true);
    for (int i = 0; i < 60; ++i) {
      const float t = static_cast<float>(i) / 59.0f;
      const float x = 4.7f * std::sin(t * 3.14159265f);  // 0 -> 4.7 (pressed into the wall) -> 0
      piece.MovePosition({x, 0.5f, 0});
      eng->Step();
    }
    piece.SetIsKinematic(false);
    for (int i = 0; i < 10; ++i) eng->Step();
  }

  bolt_test::TempFolder data_{"bolt-physics-steady-"};
  std::unique_ptr<Engine> eng;
};

TEST_F(SteadyPhysics, CarryingAndDroppingAPieceAllocatesNothingOnceWarm) {
  Counts piece, gate, wall, floor;
  Box(Object("Floor", {0, -0.5f, 0}, floor), {20, 1, 20});
  Box(Object("Wall", {5.5f, 0.5f, 0}, wall), {1, 1, 1});
  Box(Object("Gate", {2, 0.5f, 0}, gate), {0.5f, 3, 3}, true);
  GameObject* go = Object("Piece", {0, 0.5f, 0}, piece);
  Box(go, {1, 0.98f, 1});
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  for (int i = 0; i < 3; ++i) eng->Step();

  Round(*rb);  // warm-up: buffers and pools grow here
  const Counts firstGate = gate, firstWall = wall;
  ASSERT_EQ(firstGate.triggerEnter, 4) << "the gate heard the piece pass both ways (two listeners)";
  ASSERT_EQ(firstGate.triggerExit, 4);
  ASSERT_EQ(firstWall.collisionEnter, 2) << "the piece reached the wall";
  ASSERT_EQ(firstWall.collisionExit, 2);
  ASSERT_GT(firstWall.contactPoints, 0);

  const Counts before = piece;
  const long long allocations = bolt_test::AllocationsDuring([&] {
    for (int r = 0; r < 4; ++r) Round(*rb);
  });
  EXPECT_EQ(allocations, 0) << "steady rounds of pick-up, carry, contact and drop";
  // The counted rounds did the same work as the first one.
  EXPECT_EQ(gate.triggerEnter, 5 * firstGate.triggerEnter);
  EXPECT_EQ(wall.collisionEnter, 5 * firstWall.collisionEnter);
  EXPECT_EQ(wall.collisionExit, 5 * firstWall.collisionExit);
  EXPECT_EQ(wall.contactPoints, 5 * firstWall.contactPoints);
  EXPECT_GT(piece.collisionEnter, before.collisionEnter);
}

}  // namespace
