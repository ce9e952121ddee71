// A headless level frame of the largest authored board, played through the real input path:
// microseconds and heap allocations per frame while pieces slide and the combo runs, and the
// time to build the level scene. Heap allocations are counted by replacing the global operator
// new in this program; only those made inside the engine's frame (or scene load) are counted.
// BOLT_ALLOC_SITES=1 also prints the call stacks the frame allocations come from.
//
// The physics step is timed apart inside the measured frames (between two probes that run
// before and after every other subsystem's fixed step), so that the frame's cost outside
// physics can be read off; beside it, a raw Bullet world holding the same bodies (shapes, poses,
// masses and kinematic flags read from the scene's colliders and bodies, poses copied from the
// scene before each step) is stepped as many times with the same fixed step, outside the
// measured frames.
//
// The moves come from the board solver and are performed as pointer press, drag and release on
// the screen points of the pieces, like the autoplay player does. The level's winning move is
// never played: the level is reloaded before it (outside the timing), so that every measured
// frame is steady play rather than the win sequence.
//
// [SECTION] allocation counter
// [SECTION] the level to play
// [SECTION] physics timing
// [SECTION] playing it
// [SECTION] benchmarks

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/boltdrift/component_types.h"
#include "backends/gl/gl_renderer.h"
#include "backends/sdl/window.h"
#include "backends/sdl/window_system.h"
#include "bench/support/game_process.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "game/autoplay/board_view.h"
#include "game/autoplay/gesture.h"
#include "game/board/board_expander.h"
#include "game/board/solver.h"
#include "game/gameplay/playable_object.h"
#include "game/input/input_controller.h"
#include "game/managers/combo_pop_up.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_folder.h"
#include "wexosdk/wexo.h"

// [SECTION] allocation sites

namespace {

// Allocations are counted by the shared counter (tests/support/alloc_counter.cpp). With
// BOLT_ALLOC_SITES set, the call stacks of the allocations made inside measured frames are
// tallied through its hook (in fixed storage: the hook must not allocate) and the busiest are
// printed at the end, as addresses for addr2line.
constexpr int kSiteDepth = 24;
constexpr int kMaxSites = 2048;
struct AllocSite {
  void* frames[kSiteDepth];
  int depth;
  long long count;
};
AllocSite g_sites[kMaxSites];
int g_siteCount = 0;
thread_local bool t_inHook = false;

void RecordSite() {
  if (t_inHook) return;
  t_inHook = true;
  void* frames[kSiteDepth];
  const int depth = backtrace(frames, kSiteDepth);
  int i = 0;
  for (; i < g_siteCount; ++i)
    if (g_sites[i].depth == depth && std::equal(frames, frames + depth, g_sites[i].frames)) break;
  if (i == g_siteCount && g_siteCount < kMaxSites) {
    std::copy(frames, frames + depth, g_sites[i].frames);
    g_sites[i].depth = depth;
    g_sites[i].count = 0;
    ++g_siteCount;
  }
  if (i < g_siteCount) ++g_sites[i].count;
  t_inHook = false;
}

void PrintSites(long long frames) {
  std::sort(g_sites, g_sites + g_siteCount, [](const AllocSite& a, const AllocSite& b) { return a.count > b.count; });
  std::fprintf(stderr, "allocation sites in %lld measured frames (addresses for addr2line -Cfipe):\n", frames);
  for (int i = 0; i < std::min(g_siteCount, 25); ++i) {
    std::fprintf(stderr, "-- %lld allocations (%.2f per frame)\n", g_sites[i].count,
                 static_cast<double>(g_sites[i].count) / static_cast<double>(frames > 0 ? frames : 1));
    backtrace_symbols_fd(g_sites[i].frames + 2, g_sites[i].depth - 2, 2);  // below the hook itself
  }
}

}  // namespace


namespace {

namespace fs = std::filesystem;
using Piece = Main::Scripts::GamePlay::Object::PlayableObject;
using Main::Scripts::GamePlay::Object::ObjectState;
using InputController = InputSystem::Scripts::Manager::Input::InputController;

// [SECTION] the level to play

// Used only while no board is authored under assets/boards: the largest size a board file may
// have, 16 pieces of two cells, each one slide from its hole (the lower row up, the upper row
// down), so that clears follow each other within the combo's countdown.
constexpr const char* kStandInBoard = R"({
  "size": [8, 10],
  "holes": [[0, 2], [1, 2], [2, 2], [3, 2], [4, 2], [5, 2], [6, 2], [7, 2],
            [0, 5], [1, 5], [2, 5], [3, 5], [4, 5], [5, 5], [6, 5], [7, 5]],
  "pieces": [
    { "id": 0, "color": "Orange", "cells": [[0, 0], [0, 1]], "screw": [0, 1] },
    { "id": 1, "color": "Blue", "cells": [[1, 0], [1, 1]], "screw": [1, 1] },
    { "id": 2, "color": "DarkBlue", "cells": [[2, 0], [2, 1]], "screw": [2, 1] },
    { "id": 3, "color": "Green", "cells": [[3, 0], [3, 1]], "screw": [3, 1] },
    { "id": 4, "color": "Pink", "cells": [[4, 0], [4, 1]], "screw": [4, 1] },
    { "id": 5, "color": "Purple", "cells": [[5, 0], [5, 1]], "screw": [5, 1] },
    { "id": 6, "color": "Red", "cells": [[6, 0], [6, 1]], "screw": [6, 1] },
    { "id": 7, "color": "Yellow", "cells": [[7, 0], [7, 1]], "screw": [7, 1] },
    { "id": 8, "color": "Yellow", "cells": [[0, 6], [0, 7]], "screw": [0, 6] },
    { "id": 9, "color": "Red", "cells": [[1, 6], [1, 7]], "screw": [1, 6] },
    { "id": 10, "color": "Purple", "cells": [[2, 6], [2, 7]], "screw": [2, 6] },
    { "id": 11, "color": "Pink", "cells": [[3, 6], [3, 7]], "screw": [3, 6] },
    { "id": 12, "color": "Green", "cells": [[4, 6], [4, 7]], "screw": [4, 6] },
    { "id": 13, "color": "DarkBlue", "cells": [[5, 6], [5, 7]], "screw": [5, 6] },
    { "id": 14, "color": "Blue", "cells": [[6, 6], [6, 7]], "screw": [6, 6] },
    { "id": 15, "color": "Orange", "cells": [[7, 6], [7, 7]], "screw": [7, 6] }
  ]
})";

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error("not JSON: " + file.string());
  return j;
}

/// The level scene to measure: an assets folder, the scene's name in it, and what it holds.
struct Level {
  std::unique_ptr<bolt_test::TempFolder> copy;  ///< set when the assets had to be added to
  fs::path assetsDir;
  std::string scene, board, description;
};

/// The largest authored board (most cells, then most pieces) and a level scene that holds it:
/// the game's own scene when one names it, else the game's first level scene with the board
/// added, in a copy of the assets. Without any authored board, the stand-in above.
Level PickLevel() {
  const fs::path assets = BOLT_ASSETS_DIR;
  std::string best;
  int bestCells = -1, bestPieces = -1;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(assets / "boards", ec)) {
    if (entry.path().extension() != ".json") continue;
    std::string error;
    auto board = game::board::LoadBoard(assets, entry.path().stem().string(), &error);
    if (!board) throw std::runtime_error(error);
    const int cells = board->width * board->height, pieces = static_cast<int>(board->pieces.size());
    if (cells > bestCells || (cells == bestCells && pieces > bestPieces) ||
        (cells == bestCells && pieces == bestPieces && entry.path().stem().string() < best))
      best = entry.path().stem().string(), bestCells = cells, bestPieces = pieces;
  }
  Level level;
  level.assetsDir = assets;
  if (!best.empty()) {
    std::vector<fs::path> scenes;
    for (const auto& entry : fs::directory_iterator(assets / "scenes")) scenes.push_back(entry.path());
    std::sort(scenes.begin(), scenes.end());
    for (const auto& file : scenes) {
      const auto names = game::board::BoardNames(ReadJson(file));
      if (std::find(names.begin(), names.end(), best) != names.end()) {
        level.scene = file.stem().string();
        level.board = best;
        level.description = "scene " + level.scene + ", board " + best;
        return level;
      }
    }
  }
  level.copy = std::make_unique<bolt_test::TempFolder>("bolt-level-bench-assets-");
  level.assetsDir = level.copy->Path();
  fs::copy(assets, level.assetsDir, fs::copy_options::recursive);
  if (best.empty()) {
    best = "BenchStandIn";
    fs::create_directories(level.assetsDir / "boards");
    std::ofstream(level.assetsDir / "boards" / (best + ".json")) << kStandInBoard;
    level.description = "stand-in board 8x10, 16 pieces (no board authored yet)";
  } else {
    level.description = "board " + best + " in GameScene1";
  }
  nlohmann::json scene = ReadJson(assets / "scenes" / "GameScene1.json");
  scene["objects"].insert(scene["objects"].begin(), nlohmann::json{{"board", best}});
  level.scene = "BenchLevel";
  level.board = best;
  std::ofstream(level.assetsDir / "scenes" / "BenchLevel.json") << scene.dump(1);
  return level;
}

// [SECTION] physics timing

using Clock = std::chrono::steady_clock;

/// Time spent in the engine's fixed steps' subsystem phase (the physics step), and the steps run.
struct StepTimes {
  Clock::time_point begin;
  double seconds = 0;
  long long steps = 0;
};
/// Added before every other subsystem: its fixed step opens the timed span.
class StepStart : public engine::Subsystem {
 public:
  explicit StepStart(StepTimes& t) : t_(t) {}
  void OnFixedStep(float) override { t_.begin = Clock::now(); }

 private:
  StepTimes& t_;
};
/// Added after every other subsystem: its fixed step closes the span.
class StepEnd : public engine::Subsystem {
 public:
  explicit StepEnd(StepTimes& t) : t_(t) {}
  void OnFixedStep(float) override {
    t_.seconds += std::chrono::duration<double>(Clock::now() - t_.begin).count();
    ++t_.steps;
  }

 private:
  StepTimes& t_;
};

btVector3 Bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }
btTransform Pose(const engine::Transform& t) { return btTransform(Bt(t.Rotation()), Bt(t.Position())); }

/// A plain Bullet world holding the scene's bodies: one rigid body per physics body (its
/// colliders and its children's in one compound shape), one static object per collider without
/// a body. Triggers take no contact response, as in the engine.
class RawBullet {
 public:
  RawBullet() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {}
  ~RawBullet() { Clear(); }
  RawBullet(const RawBullet&) = delete;
  RawBullet& operator=(const RawBullet&) = delete;

  void Build() {
    Clear();
    world_.setGravity(Bt(engine::Physics::Gravity()));
    std::vector<engine::Collider*> colliders;
    engine::FindObjectsOfType(colliders);
    std::vector<std::pair<engine::GameObject*, std::vector<engine::Collider*>>> groups;
    for (engine::Collider* c : colliders) {
      auto* rb = c->gameObject().GetComponentInParent<engine::Rigidbody>();
      engine::GameObject* owner = rb && !c->IsTrigger() ? &rb->gameObject() : &c->gameObject();
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == owner && !c->IsTrigger(); });
      if (it == groups.end() || c->IsTrigger()) groups.push_back({owner, {c}});
      else it->second.push_back(c);
    }
    for (auto& [owner, members] : groups) Add(*owner, members);
  }

  /// Copies the scene's poses and velocities, then runs `steps` steps of `dt`; the seconds the
  /// steps alone took.
  double Step(float dt, long long steps) {
    for (auto& b : bodies_) {
      engine::GameObject* go = b.source.Get();
      if (!go) {
        if (b.inWorld) world_.removeRigidBody(b.body.get());
        b.inWorld = false;
        continue;
      }
      b.body->setWorldTransform(Pose(go->transform()));
      if (auto* rb = b.rigidbody.Get(); rb && !rb->IsKinematic()) {
        b.body->setLinearVelocity(Bt(rb->Velocity()));
        b.body->setAngularVelocity(Bt(rb->AngularVelocity() * (engine::kPi / 180.0f)));  // degrees/s to radians/s
      }
    }
    const auto begin = Clock::now();
    for (long long i = 0; i < steps; ++i) world_.stepSimulation(dt, 0, dt);
    return std::chrono::duration<double>(Clock::now() - begin).count();
  }
  size_t Bodies() const { return bodies_.size(); }

 private:
  struct Body {
    engine::Ref<engine::GameObject> source;
    engine::Ref<engine::Rigidbody> rigidbody;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the compound last
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
  };

  static std::unique_ptr<btCollisionShape> ShapeOf(const engine::Collider& c, engine::Vec3 scale) {
    auto abs = [](engine::Vec3 v) { return engine::Vec3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; };
    scale = abs(scale);
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c))
      return std::make_unique<btBoxShape>(Bt(engine::Scale(abs(box->Size()), scale) * 0.5f));
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c))
      return std::make_unique<btSphereShape>(sphere->Radius() * s);
    if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
      const float r = capsule->Radius() * s, h = std::max(0.0f, capsule->Height() * s - 2 * r);
      if (capsule->Direction() == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (capsule->Direction() == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  }

  void Add(engine::GameObject& owner, const std::vector<engine::Collider*>& members) {
    Body b;
    b.source = &owner;
    auto* compound = new btCompoundShape();
    const btTransform ownerPose = Pose(owner.transform());
    for (engine::Collider* c : members) {
      auto shape = ShapeOf(*c, c->transform().LossyScale());
      btTransform pose = Pose(c->transform());
      pose.setOrigin(Bt(c->transform().TransformPoint(c->Center())));
      compound->addChildShape(ownerPose.inverse() * pose, shape.get());
      b.shapes.push_back(std::move(shape));
    }
    b.shapes.emplace_back(compound);
    auto* rb = members.front()->IsTrigger() ? nullptr : owner.GetComponent<engine::Rigidbody>();
    b.rigidbody = rb;
    const bool dynamic = rb && !rb->IsKinematic();
    const float mass = dynamic ? rb->Mass() : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) compound->calculateLocalInertia(mass, inertia);
    b.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, compound, inertia));
    b.body->setWorldTransform(ownerPose);
    int flags = b.body->getCollisionFlags();
    if (rb && rb->IsKinematic()) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      b.body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (members.front()->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    if (dynamic && !rb->UseGravity()) b.body->setGravity(btVector3(0, 0, 0));
    world_.addRigidBody(b.body.get());
    b.inWorld = true;
    bodies_.push_back(std::move(b));
  }

  void Clear() {
    for (auto& b : bodies_)
      if (b.inWorld) world_.removeRigidBody(b.body.get());
    bodies_.clear();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<Body> bodies_;
};

// [SECTION] playing it

/// The game's engine with every module installed, the level scene loaded, and the solver's moves
/// performed one after another through the programmatic input source.
class LevelPlay {
 public:
  enum class Next { Frame, Plan, Restart };

  /// With `window`, the window system and the GL renderer are installed too (drawing and
  /// presenting every frame).
  explicit LevelPlay(const Level& level, backends::sdl::Window* window = nullptr) : level_(level) {
    bolt_bench::ResetGameProcessState();
    engine::EngineConfig config;
    config.virtualClock = true;
    config.targetFrameRate = 60;
    config.dataDir = data_.Path();
    config.assetsDir = level.assetsDir;
    engine_ = std::make_unique<engine::Engine>(config);
    engine_->AddSubsystem<StepStart>(steps_);
    boltdrift::InstallModules(*engine_);
    if (window) {
      backends::sdl::WindowSystem::Install(*engine_, *window);
      engine_->AddSubsystem<backends::gl::GlRenderer>([window] { window->Swap(); });
    }
    engine_->AddSubsystem<StepEnd>(steps_);
    // The studio SDK as the start-up scene leaves it: initialised, sending nothing.
    auto* sdk = engine_->world().CreateObject(WexoSDK::Wexo::OBJECT_NAME)->AddComponent<WexoSDK::Wexo>();
    sdk->initManually = true;
    WexoSDK::Wexo::isInitStarted = true;
    WexoSDK::Wexo::isInit = true;
    Restart();
  }
  ~LevelPlay() {
    engine_.reset();
    bolt_bench::ResetGameProcessState();
  }
  LevelPlay(const LevelPlay&) = delete;
  LevelPlay& operator=(const LevelPlay&) = delete;

  /// Loads the level scene afresh (replacing the loaded one) and runs until input is on.
  void Restart() {
    std::string error;
    if (!engine_->Scenes().LoadNow(level_.scene, engine::LoadSceneMode::Single, &error))
      throw std::runtime_error("cannot load " + level_.scene + ": " + error);
    for (int i = 0; i < 600; ++i) {
      engine_->Step();
      InputController* input = InputController::Instance();
      if (input && input->isGamePlaySystem) break;
    }
    if (!InputController::Instance() || !InputController::Instance()->isGamePlaySystem)
      throw std::runtime_error(level_.scene + " never takes input");
    auto seen = game::autoplay::ReadBoard(&error);
    if (!seen) throw std::runtime_error("the board cannot be read: " + error);
    if (solution_.empty()) {
      auto solution = game::board::Solve(seen->model);
      if (!solution || solution->size() < 2) throw std::runtime_error("the board has no solution to play");
      solution_ = *solution;
    }
    pieces_.clear();
    pieces_ = seen->pieces;
    raw_.Build();
    move_ = 0;
    pending_.clear();
    next_ = 0;
    settle_ = 0;
  }

  /// What the caller does before the next frame: nothing, plan the next move, or restart.
  /// Pushes the next event of the current gesture, if any.
  Next Feed() {
    if (next_ < pending_.size()) {
      engine::InputSystem::Current()->Programmatic().Push(pending_[next_++]);
      return Next::Frame;
    }
    if (!AtRest()) {
      settle_ = kSettleFrames;
      return Next::Frame;
    }
    if (settle_ > 0) {
      --settle_;
      return Next::Frame;
    }
    return move_ + 1 < solution_.size() ? Next::Plan : Next::Restart;  // the winning move is not played
  }

  /// The gesture of the next move, from where the pieces are now.
  void Plan() {
    std::string why;
    auto seen = game::autoplay::ReadBoard(&why);
    if (!seen) throw std::runtime_error("the board cannot be read: " + why);
    const game::board::Move move = solution_[move_++];
    const game::board::Cell step = game::board::Step(move.dir);
    const engine::Vec3 direction{static_cast<float>(step.i), 0, static_cast<float>(step.j)};
    auto gesture = game::autoplay::MoveGesture(
        *engine::Camera::Main(), seen->pressPoints.at(static_cast<size_t>(move.piece)), direction,
        {static_cast<float>(engine_->ScreenWidth()), static_cast<float>(engine_->ScreenHeight())});
    if (!gesture) throw std::runtime_error("a piece is out of view");
    pending_ = std::move(*gesture);
    next_ = 0;
  }

  /// One frame; adds its wall time and the time of its physics steps to the totals.
  void Frame() {
    const double physicsBefore = steps_.seconds;
    const long long stepsBefore = steps_.steps;
    const auto begin = Clock::now();
    engine_->Step();
    frameSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
    physicsSeconds += steps_.seconds - physicsBefore;
    pendingRawSteps_ += steps_.steps - stepsBefore;
  }
  /// The raw Bullet world stepped as often as the engine stepped since the last call.
  bool RawStepsDue() const { return pendingRawSteps_ > 0; }
  void StepRaw() {
    bulletSeconds += raw_.Step(engine::Time::FixedDeltaTime(), pendingRawSteps_);
    pendingRawSteps_ = 0;
  }
  size_t RawBodies() const { return raw_.Bodies(); }
  double frameSeconds = 0, physicsSeconds = 0, bulletSeconds = 0;

  /// True while some piece slides or is on its way to its rest or its hole.
  bool Sliding() const {
    for (const auto& ref : pieces_)
      if (const Piece* p = ref.Get(); p && p->isMovement) return true;
    return false;
  }
  /// True while the combo pop-up shows.
  static bool ComboShown() {
    auto* combo = Main::Scripts::UI::ComboPopUp::Instance();
    return combo && combo->gameObject().ActiveInHierarchy() && combo->transform().LocalScale().SqrLength() > 1e-10f;
  }
  engine::Engine& Engine() { return *engine_; }

 private:
  static constexpr int kSettleFrames = 2;

  bool AtRest() const {
    auto* input = engine::InputSystem::Current();
    if (input && input->ButtonHeld(0)) return false;
    InputController* controller = InputController::Instance();
    if (!controller || controller->isClick) return false;
    for (const auto& ref : pieces_) {
      const Piece* p = ref.Get();
      if (!p || !game::autoplay::OnBoard(*p)) continue;
      if (p->playableObjectState != ObjectState::Selectable || p->isMovement) return false;
      if (engine::Tweens::IsTweening(p->transform())) return false;
    }
    return true;
  }

  const Level& level_;
  bolt_test::TempFolder data_{"bolt-level-bench-data-"};
  StepTimes steps_;
  RawBullet raw_;
  long long pendingRawSteps_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<game::board::Move> solution_;
  std::vector<engine::Ref<Piece>> pieces_;  // cleared pieces may be destroyed: checked handles
  size_t move_ = 0;
  std::vector<engine::InputEvent> pending_;
  size_t next_ = 0;
  int settle_ = 0;
};

class QuietLog {
 public:
  QuietLog() { engine::Log::SetConsoleEnabled(false); }
  ~QuietLog() { engine::Log::SetConsoleEnabled(true); }
};

// [SECTION] benchmarks

// Plays the level frame by frame; `window` adds drawing into it.
void PlayFrames(benchmark::State& state, backends::sdl::Window* window, const char* targets) {
  QuietLog quiet;
  std::optional<Level> level;
  std::unique_ptr<LevelPlay> play;
  try {
    level = PickLevel();
    play = std::make_unique<LevelPlay>(*level, window);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  long long frames = 0, allocs = 0, allocFrames = 0, maxAllocs = 0, sliding = 0, combo = 0, restarts = 0;
  const bool sites = std::getenv("BOLT_ALLOC_SITES") != nullptr;
  if (sites) {
    void* warm[1];
    backtrace(warm, 1);  // its first call loads the unwinder, which allocates
  }
  for (auto _ : state) {
    try {
      switch (play->Feed()) {
        case LevelPlay::Next::Frame: break;
        case LevelPlay::Next::Plan:
          state.PauseTiming();
          play->Plan();
          play->Feed();
          state.ResumeTiming();
          break;
        case LevelPlay::Next::Restart:
          state.PauseTiming();
          play->Restart();
          ++restarts;
          state.ResumeTiming();
          break;
      }
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    const long long before = bolt_test::AllocationCount();
    if (sites) bolt_test::SetAllocationHook(&RecordSite);
    play->Frame();
    bolt_test::SetAllocationHook(nullptr);
    const long long n = bolt_test::AllocationCount() - before;
    if (play->RawStepsDue()) {
      state.PauseTiming();
      play->StepRaw();
      state.ResumeTiming();
    }
    ++frames;
    allocs += n;
    allocFrames += n > 0;
    maxAllocs = std::max(maxAllocs, n);
    sliding += play->Sliding();
    combo += LevelPlay::ComboShown();
  }
  if (sites) PrintSites(frames);
  const double f = frames > 0 ? static_cast<double>(frames) : 1.0;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
  state.counters["frames_allocating"] = static_cast<double>(allocFrames) / f;
  state.counters["max_allocs_frame"] = static_cast<double>(maxAllocs);
  state.counters["sliding"] = static_cast<double>(sliding) / f;
  state.counters["combo"] = static_cast<double>(combo) / f;
  state.counters["restarts"] = static_cast<double>(restarts);
  // Paired run by run: the frame, its physics steps, what is left, and the raw Bullet steps of
  // the same bodies (microseconds per frame, wall clock).
  state.counters["frame_us"] = play->frameSeconds * 1e6 / f;
  state.counters["physics_us"] = play->physicsSeconds * 1e6 / f;
  state.counters["outside_physics_us"] = (play->frameSeconds - play->physicsSeconds) * 1e6 / f;
  state.counters["raw_bullet_us"] = play->bulletSeconds * 1e6 / f;
  state.counters["raw_bodies"] = static_cast<double>(play->RawBodies());
  state.SetLabel(level->description + "; targets: " + targets);
}

void BM_LevelFrame(benchmark::State& state) {
  PlayFrames(state, nullptr, "0 allocs/frame, <= 3 us/frame outside the physics step");
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The same frames drawn into a 540 x 1170 window (SDL's offscreen driver unless one is named:
// software GL), unpaced: the frame cost a paced 60 fps run must stay under.
void BM_LevelFrameWindowed(benchmark::State& state) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  backends::sdl::WindowOptions options;
  options.size = {540, 1170};
  options.resizable = false;
  auto window = backends::sdl::Window::Create(options, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  PlayFrames(state, window.get(), "0 allocs/frame, <= 16.7 ms/frame unpaced (60 fps)");
}
BENCHMARK(BM_LevelFrameWindowed)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// The level scene as the player sees it before a board is in (level panel, progress bar,
// pools): the first level scene without its board, loaded and settled, then steady frames.
void BM_LevelFrameNoBoard(benchmark::State& state) {
  QuietLog quiet;
  bolt_bench::ResetGameProcessState();
  bolt_test::TempFolder assets("bolt-level-bench-noboard-"), data("bolt-level-bench-data-");
  std::string error;
  {
    nlohmann::json scene;
    try {
      fs::copy(BOLT_ASSETS_DIR, assets.Path(), fs::copy_options::recursive);
      scene = ReadJson(assets.Path() / "scenes" / "GameScene1.json");
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    auto& objects = scene["objects"];
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const nlohmann::json& o) { return o.contains("board"); }),
                  objects.end());
    std::ofstream(assets.Path() / "scenes" / "BenchNoBoard.json") << scene.dump(1);
  }
  engine::EngineConfig config;
  config.virtualClock = true;
  config.targetFrameRate = 60;
  config.dataDir = data.Path();
  config.assetsDir = assets.Path();
  auto eng = std::make_unique<engine::Engine>(config);
  boltdrift::InstallModules(*eng);
  auto* sdk = eng->world().CreateObject(WexoSDK::Wexo::OBJECT_NAME)->AddComponent<WexoSDK::Wexo>();
  sdk->initManually = true;
  WexoSDK::Wexo::isInitStarted = true;
  WexoSDK::Wexo::isInit = true;
  if (!eng->Scenes().LoadNow("BenchNoBoard", engine::LoadSceneMode::Single, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 300; ++i) eng->Step();  // past the opening animations
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    const long long before = bolt_test::AllocationCount();
    eng->Step();
    allocs += bolt_test::AllocationCount() - before;
    ++frames;
  }
  eng.reset();
  bolt_bench::ResetGameProcessState();
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.SetLabel("GameScene1 without its board; target: <= 3 us/frame");
}
BENCHMARK(BM_LevelFrameNoBoard)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_LevelSceneBuild(benchmark::State& state) {
  QuietLog quiet;
  std::optional<Level> level;
  std::unique_ptr<LevelPlay> play;
  try {
    level = PickLevel();
    play = std::make_unique<LevelPlay>(*level);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  long long allocs = 0, loads = 0;
  for (auto _ : state) {
    const long long before = bolt_test::AllocationCount();
    std::string error;
    if (!play->Engine().Scenes().LoadNow(level->scene, engine::LoadSceneMode::Single, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    allocs += bolt_test::AllocationCount() - before;
    ++loads;
    // The replaced scene's objects go at the end of a frame: not part of the next build.
    state.PauseTiming();
    play->Frame();
    state.ResumeTiming();
  }
  state.counters["allocs_per_build"] = loads > 0 ? static_cast<double>(allocs) / static_cast<double>(loads) : 0.0;
  state.SetLabel(level->description + "; target: built in <= 10 ms");
}
BENCHMARK(BM_LevelSceneBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
