#pragma once
// A small engine on the virtual clock (50 frames per second: one 0.02 s physics step per frame)
// with the physics world installed, and a probe component that journals every physics event.

#include "tests/support/log_capture.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace physicstest {

using namespace engine;

/// Every event of every Probe, as "Receiver:Kind:Other" lines in delivery order.
struct Journal {
  std::vector<std::string> lines;
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
  /// Lines that start with `prefix`.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

class Probe : public Component {
 public:
  Journal* journal = nullptr;
  std::vector<Collision> enters;  // copies of the collisions that began
  std::function<void(Collider&)> onTriggerEnter;

  void OnTriggerEnter(Collider& other) override {
    Note("TriggerEnter", other);
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override {
    enters.push_back(c);
    Note("CollisionEnter", *c.collider);
  }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }

 private:
  void Note(const char* kind, const Collider& other) {
    if (journal) journal->lines.push_back(gameObject().Name() + ":" + kind + ":" + other.gameObject().Name());
  }
};

inline std::filesystem::path FreshDir(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() / ("bolt-physics-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

class PhysicsTest : public ::testing::Test {
 protected:
  /// Assets folder of the engine under test.
  virtual std::filesystem::path Assets() const { return PHYSICS_FIXTURES; }

  void SetUp() override {
    dataDir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;
    cfg.dataDir = dataDir;
    cfg.assetsDir = Assets();
    cfg.usePreferences = false;
    eng = std::make_unique<Engine>(cfg);
    world = &physics::Install(*eng);
  }
  void TearDown() override {
    eng.reset();
    std::filesystem::remove_all(dataDir);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng->Step();
  }
  /// Steps until `done` holds, at most `limit` frames; returns the frames run.
  int StepUntil(const std::function<bool()>& done, int limit = 500) {
    int n = 0;
    while (!done() && n < limit) {
      eng->Step();
      ++n;
    }
    return n;
  }
  GameObject* Object(const std::string& name, Vec3 position = {}, Transform* parent = nullptr, int layer = 0) {
    GameObject* go = eng->world().CreateObject(name);
    // Children are placed relative to their parent.
    if (parent) {
      go->transform().SetParent(parent, false);
      go->transform().SetLocalPosition(position);
    } else {
      go->transform().SetPosition(position);
    }
    go->SetLayer(layer);
    go->AddComponent<Probe>()->journal = &journal;
    return go;
  }
  static BoxCollider* Box(GameObject* go, Vec3 size = {1, 1, 1}, bool trigger = false) {
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return b;
  }
  static Rigidbody* Body(GameObject* go, bool kinematic, bool gravity = false) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    rb->SetUseGravity(gravity);
    return rb;
  }
  bool Logged(const std::string& needle) const { return capture_.Contains(needle); }

  std::filesystem::path dataDir;
  std::unique_ptr<Engine> eng;
  PhysicsWorld* world = nullptr;
  Journal journal;
  bolt_test::LogCapture capture_;
  std::vector<std::string>& logs = capture_.lines;
};

}  // namespace physicstest
