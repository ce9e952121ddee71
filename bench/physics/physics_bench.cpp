// Cost of one physics step through the engine's physics world against the same Bullet world
// stepped directly, and the cost of a ray cast through each. The machine may be busy: run with
// --benchmark_enable_random_interleaving=true to spread the noise over both sides.
//
// The scene: a walled floor, 200 dynamic boxes and 50 static trigger volumes they fall through;
// every 60 steps all boxes are thrown up again so that the pile never goes to sleep. The wrapper's
// step includes syncing transforms, writing poses back, tracking touching pairs and delivering
// every trigger and contact callback to a counting component.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/support/scaling.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

// Builds one random but repeatable layout and plays it through two scenes, WrappedScene on the
// engine and RawScene on plain Bullet, that share the same step length and kick schedule. Each
// scene counts its own steps, so equal step numbers give both the same velocities. The step and
// ray benchmarks warm a fresh scene up before timing it, and the scaling benchmark builds its own
// engine. main() first compares the two simulations, then runs the benchmarks through
// RatioReporter, which remembers one time per benchmark function and divides the pairs at the end.
constexpr int kBodies = 200;
constexpr int kTriggers = 50;
// Seconds per step. BenchEngineConfig's 50 frames per second is its reciprocal, so change the two
// together.
constexpr float kStep = 0.02f;
// In steps: 60 * 0.02 s puts 1.2 simulated seconds between kicks.
constexpr int kKickEvery = 60;
constexpr float kArena = 10;  // half size of the walled floor

// A box by its centre and full edge lengths. BoxCollider takes the size as it is; Bullet wants
// half extents, so RawScene halves it.
struct Placement {
  Vec3 position;
  Vec3 size;
};

// The same layout for both worlds.
struct Layout {
  std::vector<Placement> bodies, triggers, walls;
  std::vector<std::vector<Vec3>> kicks;  // per kick, per body

  Layout() {
    // The fixed seed makes the layout repeatable. Box widths, triggers and kicks draw from this
    // one stream in that order, so an added draw or a different body count shifts everything drawn
    // after it.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < kBodies; ++i) {
      // Two layers of a 10 by 10 grid spanning -8 to 8. Box 137 is column 7, row 3, layer 1: x =
      // -8 + 112/9 = 4.44, z = -8 + 48/9 = -2.67, y = 2.2.
      float x = -8 + 16.0f * static_cast<float>(i % 10) / 9.0f, z = -8 + 16.0f * static_cast<float>((i / 10) % 10) / 9.0f;
      bodies.push_back({{x, 1.0f + 1.2f * static_cast<float>(i / 100), z}, {0.6f + 0.2f * u(rng), 0.6f, 0.6f}});
    }
    for (int i = 0; i < kTriggers; ++i)
      triggers.push_back({{u(rng) * 8, 0.8f + u(rng) * 0.5f, u(rng) * 8}, {2, 1, 2}});
    // The floor is 22 wide and 1 thick, centred at -0.5, so its top lies at y = 0. The side walls
    // are 1 thick and centred at 10.5, which puts their inner faces at kArena, and they rise from
    // 0 to 4.
    walls = {{{0, -0.5f, 0}, {2 * kArena + 2, 1, 2 * kArena + 2}},
             {{kArena + 0.5f, 2, 0}, {1, 4, 2 * kArena}},
             {{-kArena - 0.5f, 2, 0}, {1, 4, 2 * kArena}},
             {{0, 2, kArena + 0.5f}, {2 * kArena, 4, 1}},
             {{0, 2, -kArena - 0.5f}, {2 * kArena, 4, 1}}};
    for (int k = 0; k < 16; ++k) {
      std::vector<Vec3> v;
      for (int i = 0; i < kBodies; ++i) v.push_back({u(rng) * 2, 3 + u(rng), u(rng) * 2});
      kicks.push_back(std::move(v));
    }
  }
  // Integer division holds one kick for 60 steps and the modulo reuses the 16 sets: step 120 takes
  // set 2, step 960 is back at set 0. The step must not be negative.
  const std::vector<Vec3>& Kick(int64_t step) const { return kicks[static_cast<size_t>(step / kKickEvery) % kicks.size()]; }
};

// Built on first use and then shared by reference, so every scene in the process reads identical
// numbers.
const Layout& TheLayout() {
  static const Layout layout;
  return layout;
}

// ---- through the engine ----

class Counter : public Component {
 public:
  int events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
  void OnCollisionEnter(const Collision&) override { ++events; }
  void OnCollisionExit(const Collision&) override { ++events; }
};

// An engine on the virtual clock at the physics step's rate, its data in `dir`.
EngineConfig BenchEngineConfig(const std::filesystem::path& dir) {
  EngineConfig cfg;
  cfg.virtualClock = true;
  cfg.targetFrameRate = 50;
  cfg.dataDir = dir;
  cfg.assetsDir = BOLT_ASSETS_DIR;
  cfg.usePreferences = false;
  return cfg;
}

// The layout as game objects in a real engine. Keep one alive at a time: the data directory has a
// fixed name, and the destructor deletes it.
class WrappedScene {
 public:
  WrappedScene() {
    Log::SetConsoleEnabled(false);
    dir_ = std::filesystem::temp_directory_path() / "bolt-physics-bench";
    std::filesystem::create_directories(dir_);
    engine_ = std::make_unique<Engine>(BenchEngineConfig(dir_));
    world = &physics::Install(*engine_);
    const Layout& l = TheLayout();
    for (const auto& w : l.walls) Make("Wall", w, false);
    for (const auto& t : l.triggers) Make("Trigger", t, true);
    for (const auto& b : l.bodies) {
      GameObject* go = Make("Box", b, false);
      auto* rb = go->AddComponent<Rigidbody>();
      // Same order as Layout::bodies, because Step() pairs body i with velocity i of the kick.
      bodies.push_back(rb);
    }
  }
  ~WrappedScene() {
    // The engine goes first, so that its data directory is not removed while it still exists.
    engine_.reset();
    std::filesystem::remove_all(dir_);
    Log::SetConsoleEnabled(true);
  }
  // Drives the physics world directly rather than running an engine frame, so the rest of the
  // frame is not timed. The kick comes before the step, starting with step 0, just as in
  // RawScene::Step().
  void Step() {
    if (step_ % kKickEvery == 0) {
      const auto& kick = TheLayout().Kick(step_);
      for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetVelocity(kick[i]);
    }
    ++step_;
    world->OnFixedStep(kStep);
  }
  // A running total since the scene was built; callers subtract an earlier reading to get the
  // events of an interval.
  int Events() const {
    int n = 0;
    for (Counter* c : counters_) n += c->events;
    return n;
  }

  PhysicsWorld* world = nullptr;
  std::vector<Rigidbody*> bodies;

 private:
  // Every object gets a Counter, walls and triggers included, so Events() sums over both sides of
  // a contact.
  GameObject* Make(const char* name, const Placement& p, bool trigger) {
    GameObject* go = engine_->world().CreateObject(name);
    go->transform().SetPosition(p.position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(p.size);
    box->SetIsTrigger(trigger);
    counters_.push_back(go->AddComponent<Counter>());
    return go;
  }
  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
  std::vector<Counter*> counters_;
  int64_t step_ = 0;
};

// ---- Bullet alone, configured as the wrapper configures it ----

class RawScene {
 public:
  RawScene()
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes bounding boxes only for active objects, instead of recomputing those
    // of the resting scenery in every step.
    world_.setForceUpdateAllAabbs(false);
    const Layout& l = TheLayout();
    // The order the engine's world adds them in: bodies first, then scenery.
    for (const auto& b : l.bodies) bodies.push_back(&AddBody(b, 1));
    for (const auto& w : l.walls) {
      auto& body = AddBody(w, 0);
      (void)body;
    }
    for (const auto& t : l.triggers) {
      // The shape is stored before the object that points at it; Bullet does not own shapes.
      shapes_.push_back(std::make_unique<btBoxShape>(ToBt(t.size * 0.5f)));
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(shapes_.back().get());
      obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(t.position)));
      // NO_CONTACT_RESPONSE lets boxes fall through while overlaps are still detected.
      obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      obj->forceActivationState(ISLAND_SLEEPING);  // resting scenery, as Bullet treats static bodies
      // Same group and mask that addRigidBody() gives static bodies: triggers pair with the boxes
      // but not with walls or one another.
      world_.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects_.push_back(std::move(obj));
    }
  }
  ~RawScene() {
    // Members die in reverse order, so the bodies and objects would be freed before world_, whose
    // destructor still visits whatever it contains. Running from the end keeps the remaining
    // indices valid as entries disappear.
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
  }
  void Step() {
    if (step_ % kKickEvery == 0) {
      const auto& kick = TheLayout().Kick(step_);
      for (size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->setLinearVelocity(ToBt(kick[i]));
        // Setting a velocity does not wake a sleeping body in Bullet; without this a resting box
        // would stay where it is.
        bodies[i]->activate(true);
      }
    }
    ++step_;
    // Zero substeps makes Bullet advance by exactly one step of the given length, with no
    // accumulated remainder or interpolation.
    world_.stepSimulation(kStep, 0, kStep);
  }
  btDiscreteDynamicsWorld& World() { return world_; }
  int Manifolds() const { return dispatcher_.getNumManifolds(); }
  std::vector<btRigidBody*> bodies;

 private:
  static btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
  // Mass 0 makes a static body, which skips inertia, damping and sweep settings. The returned
  // reference stays valid when the vectors grow, since they move only the owning pointers.
  btRigidBody& AddBody(const Placement& p, float mass) {
    auto shape = std::make_unique<btBoxShape>(ToBt(p.size * 0.5f));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    // With no motion state passed above, the body takes its starting pose from here.
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(p.position));
    auto body = std::make_unique<btRigidBody>(info);
    if (mass > 0) {
      body->setSleepingThresholds(0.1f, 0.1f);
      // Bullet scales angular velocity by (1 - damping)^dt, so this value yields a factor of 1 /
      // (1 + 0.05 * dt) per step. At 0.02 s the damping is about 0.0488 and the factor 1/1.001.
      // Linear damping stays zero.
      body->setDamping(0, 1 - std::pow(1 + 0.05f * kStep, -1 / kStep));
      float minExtent = std::min({p.size.x, p.size.y, p.size.z});
      // Bullet sweeps a body only if it moves further than this in one step. A smallest edge of
      // 0.6 gives 0.3, or 15 units per second, and a sweep sphere of radius 0.12.
      body->setCcdMotionThreshold(minExtent * 0.5f);
      body->setCcdSweptSphereRadius(minExtent * 0.2f);
    }
    world_.addRigidBody(body.get());
    btRigidBody& ref = *body;
    shapes_.push_back(std::move(shape));
    rigid_.push_back(std::move(body));
    return ref;
  }
  // Declaration order matters: the world is built from the four members above it, and shapes_
  // precedes the bodies so that it outlives them.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> rigid_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  int64_t step_ = 0;
};

// Warm up past the first fall so that both measure the same kind of step.
constexpr int kWarmup = 100;

void BM_StepWrapped(benchmark::State& state) {
  WrappedScene scene;
  for (int i = 0; i < kWarmup; ++i) scene.Step();
  // Leaves the warm-up's callbacks out of the events/step average.
  int before = scene.Events();
  int64_t manifolds = 0;
  for (auto _ : state) {
    scene.Step();
    manifolds += scene.world->ManifoldCount();
  }
  state.counters["manifolds"] = benchmark::Counter(static_cast<double>(manifolds) / static_cast<double>(state.iterations()));
  state.counters["events/step"] =
      benchmark::Counter(static_cast<double>(scene.Events() - before) / static_cast<double>(state.iterations()));
}
// The five repetitions supply the median that RatioReporter looks for. Keep the unit equal to the
// raw benchmark's, as the ratio divides the times unconverted.
BENCHMARK(BM_StepWrapped)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StepRaw(benchmark::State& state) {
  RawScene scene;
  for (int i = 0; i < kWarmup; ++i) scene.Step();
  int64_t manifolds = 0;
  for (auto _ : state) {
    scene.Step();
    manifolds += scene.Manifolds();
  }
  state.counters["manifolds"] = benchmark::Counter(static_cast<double>(manifolds) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StepRaw)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// Starts 20 above the floor and within 9 of the centre, inside the walls, so each ray has at least
// the floor beneath it. The fixed seed gives both ray benchmarks the same rays.
std::vector<Ray> DownwardRays() {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> u(-9, 9);
  std::vector<Ray> rays;
  for (int i = 0; i < 256; ++i) rays.emplace_back(Vec3{u(rng), 20, u(rng)}, Vec3{0, -1, 0});
  return rays;
}

void BM_RaycastWrapped(benchmark::State& state) {
  WrappedScene scene;
  for (int i = 0; i < kWarmup; ++i) scene.Step();
  const auto rays = DownwardRays();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    hits += Physics::Raycast(rays[i++ % rays.size()], hit, kInfinity, ~0, QueryTriggerInteraction::Ignore);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit rate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastWrapped)->Unit(benchmark::kMicrosecond);

void BM_RaycastRaw(benchmark::State& state) {
  RawScene scene;
  for (int i = 0; i < kWarmup; ++i) scene.Step();
  const auto rays = DownwardRays();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    // Uses only the ray's origin, which works because DownwardRays() all point straight down. A
    // length of 40 from y = 20 ends at -20, well below the floor.
    btVector3 from(r.origin.x, r.origin.y, r.origin.z), to = from + btVector3(0, -40, 0);
    // A new callback per ray: it keeps the closest hit fraction found so far, which would cut the
    // next ray short.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    scene.World().rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hit rate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastRaw)->Unit(benchmark::kMicrosecond);

// How the step grows with the number of bodies when every body moves: kinematic boxes turned
// by their transforms before every step (what the frame-scaling benchmark's units do, without
// its UI), at 1x, 2x and 4x, one after another in each iteration; CPU time of the step only.
double TurnedStepCost(int bodies, int steps) {
  Log::SetConsoleEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / "bolt-physics-bench-turned";
  std::filesystem::create_directories(dir);
  double seconds = 0;
  {
    Engine e(BenchEngineConfig(dir));
    PhysicsWorld& world = physics::Install(e);
    std::vector<Transform*> turned;
    for (int i = 0; i < bodies; ++i) {
      GameObject* go = e.world().CreateObject("piece");
      // Rows of 20, two units apart: piece 45 stands at x = 10, z = 4.
      go->transform().SetPosition({static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2});
      go->AddComponent<BoxCollider>();
      go->AddComponent<Rigidbody>()->SetIsKinematic(true);
      turned.push_back(&go->transform());
    }
    auto turn = [&] {
      for (Transform* t : turned) t->Rotate({0, 1, 0});
    };
    // Untimed steps, so that first-step work does not enter the average.
    for (int i = 0; i < 60; ++i) {
      turn();
      world.OnFixedStep(kStep);
    }
    for (int i = 0; i < steps; ++i) {
      turn();
      // Read after turn(), so rotating the transforms is not charged to the step.
      const double begin = bolt_bench::ThreadSeconds();
      world.OnFixedStep(kStep);
      seconds += bolt_bench::ThreadSeconds() - begin;
    }
  }
  std::filesystem::remove_all(dir);
  Log::SetConsoleEnabled(true);
  return seconds * 1e6 / steps;
}

void BM_TurnedKinematicScaling(benchmark::State& state) {
  constexpr int kUnits = 100, kSteps = 2000;
  bolt_bench::MeasureScaling(state, "step_us", kUnits, [](int units) { return TurnedStepCost(units, kSteps); });
}
// One iteration is enough, since each cost is already averaged over 2000 steps.
BENCHMARK(BM_TurnedKinematicScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints the table as usual, then the wrapper-to-raw ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Medians where there are repetitions, else the single run.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // A median replaces whatever is stored, while a single run below only fills an empty slot,
      // so the median wins in either order.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") perIteration_[r.run_name.function_name] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Iteration && !perIteration_.count(r.run_name.function_name))
        perIteration_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* ours, const char* raw, const char* what, const char* goal) {
      auto a = perIteration_.find(ours), b = perIteration_.find(raw);
      // A filter on the command line can leave out one side; the line is then dropped, as it is
      // for a raw time of zero.
      if (a == perIteration_.end() || b == perIteration_.end() || b->second <= 0) return;
      std::printf("%-28s wrapper %9.2f us   raw %9.2f us   ratio %.2f%s\n", what, a->second, b->second, a->second / b->second, goal);
    };
    std::printf("\n");
    ratio("BM_StepWrapped", "BM_StepRaw", "physics step (200 + 50):", "   (goal <= 1.20)");
    ratio("BM_RaycastWrapped", "BM_RaycastRaw", "ray cast:", "");
  }

 private:
  std::map<std::string, double> perIteration_;
};

// Both worlds must do the same work for the ratio to mean anything: after 300 steps their bodies
// must stand in the same places.
void CheckSameSimulation() {
  // Unequal weights make swapped axes show: (1, 2, 3) gives 28 but (3, 2, 1) gives 16.
  auto checksum = [](auto positions) {
    double sum = 0;
    for (Vec3 p : positions) sum += p.x + 3 * p.y + 7 * p.z;
    return sum;
  };
  // Each scene lives in its own block, so the first is torn down before the second starts.
  std::vector<Vec3> wrapped, raw;
  {
    WrappedScene w;
    for (int i = 0; i < 300; ++i) w.Step();
    for (Rigidbody* rb : w.bodies) wrapped.push_back(rb->Position());
  }
  {
    RawScene r;
    for (int i = 0; i < 300; ++i) r.Step();
    for (btRigidBody* rb : r.bodies) {
      const btVector3& p = rb->getWorldTransform().getOrigin();
      raw.push_back({p.x(), p.y(), p.z()});
    }
  }
  double a = checksum(wrapped), b = checksum(raw);
  // Compared without tolerance, so a difference in the last bit already prints NO. The result is
  // only reported; the benchmarks run either way.
  std::printf("same simulation in both worlds after 300 steps: %s (checksums %.4f, %.4f)\n\n", a == b ? "yes" : "NO", a, b);
}

}  // namespace

int main(int argc, char** argv) {
  CheckSameSimulation();
  benchmark::Initialize(&argc, argv);
  // Initialize() has removed the flags it knows, so anything left over is a mistyped or
  // unsupported argument.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
