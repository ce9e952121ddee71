// Exits raised by destroying a collider are held back until the destruction is over: the
// survivor hears each once, after the sweep, and may do anything from there (destroy the
// leaver again, at once or not, or destroy itself).

#include "physics_test_support.h"

using namespace physicstest;

namespace {
/// Runs test code from the zone's exit callback.
class ExitHook : public Component {
 public:
  std::function<void(ExitHook&, Collider&)> onExit;
  int exits = 0;
  void OnTriggerExit(Collider& other) override {
    ++exits;
    EXPECT_FALSE(other.IsAlive());  // the leaver is gone by now, but may still be named
    if (onExit) onExit(*this, other);
  }
};
}  // namespace

TEST_F(PhysicsTest, ExitOfADestroyedLeaverComesAfterTheSweepAndMayDestroyAgain) {
  struct Case {
    const char* name;
    bool immediate;  // how the leaver is destroyed
    std::function<void(ExitHook&, Collider&)> onExit;
  };
  const Case cases[] = {
      {"exit destroys the leaver at once", false, [](ExitHook& z, Collider& o) { z.gameObject().world().DestroyImmediate(o.gameObject()); }},
      {"same, leaver destroyed at once", true, [](ExitHook& z, Collider& o) { z.gameObject().world().DestroyImmediate(o.gameObject()); }},
      {"exit queues the leaver", false, [](ExitHook&, Collider& o) { Destroy(o.gameObject()); }},
      {"exit destroys the zone at once", true, [](ExitHook& z, Collider&) { z.gameObject().world().DestroyImmediate(z.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* zone = Object("Zone");
    Box(zone, {2, 2, 2}, true);
    auto* hook = zone->AddComponent<ExitHook>();
    hook->onExit = c.onExit;
    Ref<ExitHook> hookRef(hook);
    GameObject* mover = Object("Mover");
    Box(mover);
    Body(mover, true);
    eng->Step();
    ASSERT_EQ(journal.Count("Zone:TriggerEnter:Mover"), 1);
    if (c.immediate) eng->world().DestroyImmediate(*mover);
    else Destroy(*mover);
    Steps(2);
    EXPECT_EQ(journal.Count("Zone:TriggerExit:Mover"), 1);
    EXPECT_EQ(eng->world().FindObjectByName("Mover"), nullptr);
    EXPECT_EQ(world->TouchingPairCount(), 0u);
    if (hookRef) {
      EXPECT_EQ(hookRef->exits, 1);
      Destroy(*zone);
    }
    Steps(1);
    journal.lines.clear();
  }
}

TEST_F(PhysicsTest, DestroyImmediateOfADestroyedLeaverIsIgnored) {
  GameObject* zone = Object("Zone");
  Box(zone, {2, 2, 2}, true);
  GameObject* mover = Object("Mover");
  Box(mover);
  Body(mover, true);
  eng->Step();
  // The leaver's own OnDisable reaches for itself while its destruction runs.
  struct Reentrant : Component {
    void OnDisable() override { gameObject().world().DestroyImmediate(gameObject()); }
  };
  mover->AddComponent<Reentrant>();
  eng->world().DestroyImmediate(*mover);
  Steps(2);
  EXPECT_EQ(journal.Count("Zone:TriggerExit:Mover"), 1);
  EXPECT_EQ(eng->world().FindObjectByName("Mover"), nullptr);
}
