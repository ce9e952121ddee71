// A seeded random walk through the object model: objects and components made, destroyed (at the
// end of the frame and at once), enabled, disabled, activated, deactivated and reparented;
// routines and tweens started and stopped; triggers entered and left; scenes loaded. The same
// actions also run from inside the callbacks they raise (destruction callbacks, trigger events,
// routine steps, tween callbacks), a few levels deep.
//
// Under AddressSanitizer any touch of freed memory fails the run. Beyond that the ledger checks
// the contracts: each lifecycle callback alternates as it should and OnDestroy runs exactly once
// for every component that woke; every trigger pair alternates enter/exit, and every pair whose
// receiver is still alive at the end has heard its exit; tween end callbacks run at most once
// and every tween is killed exactly once; a routine never resumes on a stopped component.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/physics/physics.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

struct Record {
  int awakes = 0, enables = 0, disables = 0, starts = 0, destroys = 0;
};
struct TweenRecord {
  int completes = 0, kills = 0;
};

struct Ledger {
  std::vector<Record> actors;       // by actor serial
  std::vector<TweenRecord> tweens;  // by tween serial
  // (receiving object, other collider) -> 1 while inside.
  std::map<std::pair<uint64_t, uint64_t>, int> inside;
  std::map<uint64_t, Ref<GameObject>> receivers;
  int violations = 0;
  std::vector<std::string> notes;
  int routineSteps = 0, triggerEvents = 0, destroys = 0;
  void Violation(const std::string& what) {
    ++violations;
    if (notes.size() < 12) notes.push_back(what);
  }
};

// The test's one ledger and one source of chaos; components made by the scene loader reach
// them here (they are built with no arguments).
Ledger* g_ledger = nullptr;
class Chaos;
Chaos* g_chaos = nullptr;

/// Records trigger events for its object; never disabled, so that it hears every one.
class Sensor : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

class Actor : public Component {
 public:
  Actor() : serial_(g_ledger->actors.size()) { g_ledger->actors.emplace_back(); }
  Record& Rec() const { return g_ledger->actors[serial_]; }
  size_t Serial() const { return serial_; }

  Routine Wander(int frames, int depth);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void AfterDestroyCheck(const char* moment) const {
    if (Rec().destroys) g_ledger->Violation(std::string(moment) + " after OnDestroy, actor " + std::to_string(serial_));
  }
  size_t serial_;
};

class Chaos {
 public:
  Chaos(Engine& e, uint64_t seed) : eng_(e), rng_(seed) {}

  bool enabled = true;

  /// From inside a callback: acts now and then, a few levels deep at most.
  void Maybe(double chance = 0.06) {
    if (!enabled || depth_ >= 3 || !Chance(chance)) return;
    ++depth_;
    Act();
    --depth_;
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Remember(GameObject& g) { objects_.emplace_back(&g); }

  /// One random action.
  void Act() {
    switch (Int(0, 15)) {
      case 0: case 1: MakePlain(); break;
      case 2: MakeMover(); break;
      case 3: if (auto* g = Pick()) Destroy(*g); break;
      case 4: if (auto* g = Pick()) eng_.world().DestroyImmediate(*g); break;
      case 5: if (auto* a = PickActor()) Destroy(*a); break;
      case 6: if (auto* a = PickActor()) a->SetEnabled(!a->Enabled()); break;
      case 7: if (auto* g = Pick()) g->SetActive(!g->ActiveSelf()); break;
      case 8: Reparent(); break;
      case 9: Teleport(); break;
      case 10: StartRoutine(); break;
      case 11: if (auto* a = PickActor()) a->StopAllRoutines(); break;
      case 12: StartTween(); break;
      case 13: if (auto* g = Pick()) Tweens::Kill(g->transform(), Chance(0.5)); break;
      case 14:
        if (Chance(0.15)) {
          SceneManager::LoadSceneAsync(Chance(0.5) ? "Field" : "Yard", Chance(0.6) ? LoadSceneMode::Single : LoadSceneMode::Additive);
        } else if (auto* g = Pick(); g && Chance(0.3)) {
          DontDestroyOnLoad(*g);
        }
        break;
      case 15: if (Chance(0.3)) MakeZone(); break;
    }
  }

  void MakeZone() {
    GameObject* z = eng_.world().CreateObject("Zone");
    z->transform().SetPosition({static_cast<float>(Int(-1, 1)) * 3, 0, 0});
    z->AddComponent<Sensor>();
    auto* box = z->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    Remember(*z);
  }

  /// Live objects that are not zones' or movers' colliders' hosts may be reparented freely.
  GameObject* Pick() {
    for (int tries = 0; tries < 8 && !objects_.empty(); ++tries) {
      size_t i = static_cast<size_t>(Int(0, static_cast<int>(objects_.size()) - 1));
      if (GameObject* g = objects_[i].Get()) return g;
      objects_[i] = objects_.back();
      objects_.pop_back();
    }
    return nullptr;
  }
  Actor* PickActor() {
    GameObject* g = Pick();
    return g ? g->GetComponent<Actor>() : nullptr;
  }

 private:
  bool HasCollider(GameObject& g) const { return g.GetComponent<Collider>() != nullptr; }

  void MakePlain() {
    GameObject* g = eng_.world().CreateObject("Plain");
    if (GameObject* parent = Pick(); parent && Chance(0.5)) g->transform().SetParent(&parent->transform(), false);
    g->AddComponent<Actor>();
    if (Chance(0.3)) g->AddComponent<Actor>();
    Remember(*g);
  }
  void MakeMover() {
    // Movers stay roots with one collider each, so every trigger event names one pair.
    GameObject* g = eng_.world().CreateObject("Mover");
    g->transform().SetPosition(Spot());
    g->AddComponent<Sensor>();
    g->AddComponent<Actor>();
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Remember(*g);
  }
  Vec3 Spot() { return {static_cast<float>(Int(-6, 6)), static_cast<float>(Int(0, 1)) * 0.5f, 0}; }
  void Reparent() {
    GameObject* child = Pick();
    if (!child || HasCollider(*child)) return;
    GameObject* parent = Chance(0.2) ? nullptr : Pick();
    if (parent == child) return;
    child->transform().SetParent(parent ? &parent->transform() : nullptr, Chance(0.5));
  }
  void Teleport() {
    GameObject* g = Pick();
    if (g && HasCollider(*g) && !g->transform().Parent()) g->transform().SetPosition(Spot());
  }
  void StartRoutine() {
    Actor* a = PickActor();
    if (a && a->IsActiveAndEnabled()) a->StartRoutine(a->Wander(Int(1, 6), 0));
  }
  void StartTween() {
    GameObject* g = Pick();
    if (!g || HasCollider(*g)) return;  // colliders' hosts are placed by Teleport only
    size_t serial = g_ledger->tweens.size();
    g_ledger->tweens.emplace_back();
    Tweens::LocalMove(g->transform(), {static_cast<float>(Int(-3, 3)), 0, 0}, 0.05f * static_cast<float>(Int(1, 8)))
        .SetLoops(Int(1, 3))
        .OnStepComplete([] { g_chaos->Maybe(); })
        .OnComplete([serial] {
          if (++g_ledger->tweens[serial].completes > 1) g_ledger->Violation("tween completed twice");
          g_chaos->Maybe();
        })
        .OnKill([serial] {
          if (++g_ledger->tweens[serial].kills > 1) g_ledger->Violation("tween killed twice");
          g_chaos->Maybe();
        });
  }

  Engine& eng_;
  std::mt19937_64 rng_;
  std::vector<Ref<GameObject>> objects_;
  int depth_ = 0;
};

void Sensor::OnTriggerEnter(Collider& other) {
  ++g_ledger->triggerEvents;
  auto key = std::make_pair(gameObject().InstanceId(), other.InstanceId());
  g_ledger->receivers[gameObject().InstanceId()] = &gameObject();
  if (g_ledger->inside[key] != 0) g_ledger->Violation("trigger entered twice without an exit");
  g_ledger->inside[key] = 1;
  g_chaos->Maybe();
}

void Sensor::OnTriggerExit(Collider& other) {
  ++g_ledger->triggerEvents;
  auto key = std::make_pair(gameObject().InstanceId(), other.InstanceId());
  if (g_ledger->inside[key] != 1) g_ledger->Violation("trigger exit without an enter");
  g_ledger->inside[key] = 0;
  g_chaos->Maybe();
}

void Actor::Awake() {
  AfterDestroyCheck("Awake");
  if (++Rec().awakes > 1) g_ledger->Violation("Awake twice");
  g_chaos->Remember(gameObject());
  g_chaos->Maybe();
}
void Actor::OnEnable() {
  AfterDestroyCheck("OnEnable");
  if (Rec().enables != Rec().disables) g_ledger->Violation("OnEnable while enabled");
  ++Rec().enables;
  g_chaos->Maybe();
}
void Actor::Start() {
  AfterDestroyCheck("Start");
  if (++Rec().starts > 1) g_ledger->Violation("Start twice");
}
void Actor::Update() {
  AfterDestroyCheck("Update");
  g_chaos->Maybe(0.01);
  if (g_chaos->enabled && g_chaos->Chance(0.002)) throw MissingObjectError("stress: a missing piece");
}
void Actor::OnDisable() {
  AfterDestroyCheck("OnDisable");
  if (Rec().enables != Rec().disables + 1) g_ledger->Violation("OnDisable while disabled");
  ++Rec().disables;
  g_chaos->Maybe();
}
void Actor::OnDestroy() {
  if (++Rec().destroys > 1) g_ledger->Violation("OnDestroy twice, actor " + std::to_string(serial_));
  if (!Rec().awakes) g_ledger->Violation("OnDestroy without Awake");
  ++g_ledger->destroys;
  g_chaos->Maybe(0.1);
}

Routine Actor::Wander(int frames, int depth) {
  for (int i = 0; i < frames; ++i) {
    if (depth < 2 && g_chaos->Chance(0.2)) co_await Wander(2, depth + 1);
    else if (g_chaos->Chance(0.05)) co_await WaitUntil([] { return g_chaos->Chance(0.3) ? throw std::runtime_error("stress: wait broke"), true : true; });
    else co_await NextFrame{};
    // Resumed: the routine must not have been stopped, so its component is alive and running.
    if (Rec().destroys || !IsActiveAndEnabled()) g_ledger->Violation("routine resumed on a stopped component");
    ++g_ledger->routineSteps;
    g_chaos->Maybe();
  }
}

class ObjectModelStress : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ObjectModelStress, ContractsHoldThroughARandomWalk) {
  const uint64_t seed = GetParam();
  auto dataDir = std::filesystem::temp_directory_path() / ("bolt-stress-" + std::to_string(seed) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dataDir);
  bolt_test::LogCapture capture;
  Ledger ledger;
  g_ledger = &ledger;
  {
    EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;
    cfg.dataDir = dataDir;
    cfg.assetsDir = LIFETIME_FIXTURES;
    cfg.usePreferences = false;
    cfg.randomSeed = seed;
    auto eng = std::make_unique<Engine>(cfg);
    physics::Install(*eng);
    Tweens::Install(*eng);
    eng->Registry().Add<Actor>("Actor");
    Chaos chaos(*eng, seed);
    g_chaos = &chaos;
    ASSERT_TRUE(eng->Scenes().LoadNow("Field", LoadSceneMode::Single));
    chaos.MakeZone();
    chaos.MakeZone();

    constexpr int kSteps = 2500;
    for (int step = 0; step < kSteps; ++step) {
      for (int n = chaos.Int(1, 3); n > 0; --n) chaos.Act();
      eng->Step();
    }

    // Quiet: everything active, every mover far away; every live receiver must have heard its exits.
    chaos.enabled = false;
    for (int round = 0; round < 3; ++round) {
      eng->world().ForEachObject([](GameObject& g) {
        g.SetActive(true);
        if (g.GetComponent<Rigidbody>() && !g.transform().Parent()) g.transform().SetPosition({100, 100, 100});
        return true;
      });
      eng->Step();
    }
    eng->Step();
    for (auto& [key, in] : ledger.inside) {
      auto it = ledger.receivers.find(key.first);
      if (in && it != ledger.receivers.end() && it->second) ledger.Violation("a live receiver never heard an exit");
    }
    eng.reset();  // every remaining object is destroyed (while the chaos its callbacks reach still exists)
  }
  g_chaos = nullptr;
  g_ledger = nullptr;
  std::filesystem::remove_all(dataDir);

  for (size_t i = 0; i < ledger.actors.size(); ++i) {
    const Record& r = ledger.actors[i];
    if (r.destroys != r.awakes) ledger.Violation("actor " + std::to_string(i) + ": OnDestroy " + std::to_string(r.destroys) + " times after " + std::to_string(r.awakes) + " Awake");
    if (r.enables != r.disables) ledger.Violation("actor " + std::to_string(i) + ": enables and disables differ");
  }
  for (size_t i = 0; i < ledger.tweens.size(); ++i)
    if (ledger.tweens[i].kills != 1) ledger.Violation("tween " + std::to_string(i) + " killed " + std::to_string(ledger.tweens[i].kills) + " times");

  std::printf("seed %llu: %zu actors, %d destroys, %d trigger events, %d routine steps, %zu tweens\n", static_cast<unsigned long long>(seed), ledger.actors.size(), ledger.destroys, ledger.triggerEvents, ledger.routineSteps, ledger.tweens.size());
  for (const std::string& n : ledger.notes) ADD_FAILURE() << n;
  EXPECT_EQ(ledger.violations, 0);
  // The walk really went through the paths it is meant to exercise.
  EXPECT_GT(ledger.actors.size(), 500u);
  EXPECT_GT(ledger.destroys, 300);
  EXPECT_GT(ledger.triggerEvents, 50);
  EXPECT_GT(ledger.routineSteps, 100);
  EXPECT_GT(ledger.tweens.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectModelStress, ::testing::Values(uint64_t{1}, uint64_t{20261225}, uint64_t{0xb0174}));

}  // namespace
