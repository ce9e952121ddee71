#pragma once
// The engine runtime: owns the world, the clocks, the subsystems and the frame loop.
//
// Frame order (each call of Step()):
//   1. clocks advance; a focus report asked for this frame is delivered
//   2. frame begin: input sampled, network polled (subsystems' OnFrameBegin)
//   3. fixed steps of FixedDeltaTime, as many as scaled time allows; each: FixedUpdate
//      callbacks, then subsystems' OnFixedStep (the physics step and its trigger/contact events)
//   4. Start of components that have not had one
//   5. Update callbacks
//   6. routines resumed
//   7. tweens advanced (subsystems' OnTweens)
//   8. LateUpdate callbacks
//   9. scene loads advanced
//  10. deferred destruction; then the callbacks held back during it (trigger/contact exits of
//      destroyed colliders, kill callbacks of tweens whose target went), then memory released
//  11. render (subsystems' OnRender)
//  12. frame pacing (real clock only)

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

class PreferencesStore;
class FileStore;
class RoutineScheduler;
class SceneManager;
class Resources;
namespace detail { struct ClockAccess; }

/// A piece of the engine plugged into the frame loop (physics, input, tweens, network, render).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void OnFrameBegin() {}
  virtual void OnFixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
  virtual void OnTweens() {}
  virtual void OnRender() {}
  /// An object is about to be destroyed: drop every pointer to it. Runs inside a destruction
  /// sweep: user callbacks this raises are held back for OnDestructionSettled.
  virtual void OnObjectDestroyed(Object& obj) { (void)obj; }
  /// After a destruction sweep (frame step 10): deliver the user callbacks held back during it.
  /// Destroyed objects still have their memory here (dead, every Ref empty).
  virtual void OnDestructionSettled() {}
  /// True while callbacks are held back for OnDestructionSettled.
  virtual bool HoldsSettledCallbacks() const { return false; }
  /// True while work is in flight that quitting should wait for (bounded by the quit grace time).
  virtual bool KeepsQuitOpen() const { return false; }
  /// True while frames should be paced at real time even on the virtual clock (network in flight).
  virtual bool WantsRealtimePacing() const { return false; }
};

struct EngineConfig {
  std::filesystem::path assetsDir = "assets";
  /// Persistent data folder; empty means the default one (see DataFolder).
  std::filesystem::path dataDir;
  /// The application's name: its data folder's name under the user's data home (the game sets it).
  std::string appName;
  /// Deterministic clock: every frame advances exactly 1 / target frame rate.
  bool virtualClock = false;
  int targetFrameRate = 60;
  uint64_t randomSeed = 0x5eed;
  /// Screen size when there is no window.
  int screenWidth = 1125;
  int screenHeight = 2436;
  /// How long quitting keeps frames running while subsystems report work in flight.
  double quitGraceSeconds = 2.0;
  /// Open the preferences store (tests that don't need it may skip the file).
  bool usePreferences = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process; throws std::logic_error when none exists.
  static Engine& Current();
  /// The engine of this process, or nullptr.
  static Engine* TryCurrent();

  const EngineConfig& Config() const { return config_; }
  World& world() { return *world_; }
  ComponentRegistry& Registry() { return registry_; }
  RoutineScheduler& Routines() { return *routines_; }
  SceneManager& Scenes() { return *scenes_; }
  Resources& Assets() { return *resources_; }
  PreferencesStore* Preferences() { return prefs_.get(); }
  FileStore& Files() { return *files_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }

  /// Adds a subsystem; the engine owns it. Subsystems run in the order added.
  template <class S, class... A>
  S& AddSubsystem(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *s;
    IndexSubsystem(typeid(S), s.get());
    subsystems_.push_back(std::move(s));
    return ref;
  }
  /// The subsystem of this exact type, or nullptr.
  template <class S>
  S* GetSubsystem() const {
    // A scan of a few entries: code asks many times a frame, and hashing a type costs more. The
    // type_info is the one it was added with, nearly always: matched by address before by name.
    for (const auto& entry : subsystemIndex_)
      if (entry.first == &typeid(S)) return static_cast<S*>(entry.second);
    for (const auto& entry : subsystemIndex_)
      if (*entry.first == typeid(S)) return static_cast<S*>(entry.second);
    return nullptr;
  }

  /// Runs one frame.
  void Step();
  /// Reports focus gained to every live component (once at launch, after the start scene is built).
  void ReportFocus(bool hasFocus);
  /// Reports the focus as the next frame begins, right after its clocks advance and before
  /// anything else of it runs. A launch reports it so: what components do when focus comes (an
  /// analytics session opened, its queue restored) then runs inside the first frame instead of
  /// delaying it. A quit before that frame drops the report.
  void ReportFocusAtNextFrame(bool hasFocus) { focusAtNextFrame_ = hasFocus; }
  /// Asks to quit; Run() then reports focus lost, drains in-flight work and returns.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  /// Runs frames until quit is requested or `maxFrames` / `maxSeconds` (game real time) are reached,
  /// then performs the quit sequence. Returns the process exit status (0).
  int Run(std::optional<int64_t> maxFrames = std::nullopt, std::optional<double> maxSeconds = std::nullopt);
  /// The quit sequence alone: focus lost, frames while work is in flight (bounded), scenes destroyed.
  void Shutdown();

  // Time state (read through engine::Time).
  struct Clock {
    float deltaTime = 0, unscaledDeltaTime = 0;
    // Times are doubles: float sums drift by a frame within seconds.
    double gameTime = 0, unscaledTime = 0, realtime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
    double fixedAccumulator = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    // The virtual clock counts frames since the last change of frame rate or time scale and
    // multiplies, so that 30 frames at 60 fps are exactly 0.5 s.
    struct Segment {
      int fps = 0;
      float scale = -1;
      int64_t frames = 0;
      double game = 0, unscaled = 0, real = 0;
    } segment;
  };
  /// The frame's times; changed only through engine::Time and the frame loop.
  const Clock& clock() const { return clock_; }
  /// Real seconds since start (the virtual clock's count on the virtual clock).
  double RealtimeNow() const;
  void SetTargetFrameRate(int fps) { config_.targetFrameRate = fps > 0 ? fps : 60; }
  int TargetFrameRate() const { return config_.targetFrameRate; }

  /// Whether the game asks the screen to stay on (read by the window backend).
  bool KeepAwake() const { return keepAwake_; }
  void SetKeepAwake(bool keepAwake) { keepAwake_ = keepAwake; }
  /// Whether the application has focus, as last reported by ReportFocus.
  bool Focused() const { return focused_; }
  /// Screen size in pixels (the configured size, or the window's once a window reports it).
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }
  /// The generator behind engine::Random, seeded from the configuration.
  std::mt19937_64& RandomGenerator() { return random_; }

 private:
  friend struct detail::ClockAccess;
  void AdvanceClock();
  void Pace();
  // Deferred destruction, held-back callbacks, again until quiet; then destroyed memory goes.
  void SettleDestruction();
  void NotifyDestroyed(Object& obj);
  // Index loop: a subsystem may be added from inside a callback (it joins from the next phase).
  template <class F>
  void ForEachSubsystem(const char* phase, F&& call) {
    for (size_t i = 0; i < subsystems_.size(); ++i) {
      Subsystem* s = subsystems_[i].get();
      Guarded(phase, [&] { call(*s); });
    }
  }

  EngineConfig config_;
  std::filesystem::path dataDir_;
  ComponentRegistry registry_;
  std::unique_ptr<World> world_;
  std::unique_ptr<PreferencesStore> prefs_;
  std::unique_ptr<FileStore> files_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  void IndexSubsystem(const std::type_info& type, Subsystem* s) {
    for (auto& entry : subsystemIndex_)
      if (*entry.first == type) {
        entry.second = s;  // the latest of a type is the one found
        return;
      }
    subsystemIndex_.emplace_back(&type, s);
  }
  std::vector<std::pair<const std::type_info*, Subsystem*>> subsystemIndex_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_, lastFrame_;
  bool pacedLastFrame_ = true;  // the last frame was paced: the next one's start is read
  // When the next paced frame is due: advanced by one period per frame rather than counted from
  // each frame's start, so that an oversleep is not carried into the following frames.
  std::optional<std::chrono::steady_clock::time_point> nextDeadline_;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool keepAwake_ = false;
  bool focused_ = false;
  std::optional<bool> focusAtNextFrame_;
  int screenWidth_, screenHeight_;
  std::mt19937_64 random_;
  std::string dataDirText_;
  friend class Application;
};

/// Marks the root of `obj` to survive scene loads.
void DontDestroyOnLoad(GameObject& obj);
/// Marks for destruction at the end of this frame.
void Destroy(GameObject& obj);
void Destroy(Component& c);

namespace detail {
// The test of a component's type the find functions remember per class.
template <class T>
bool IsA(const Component& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}
// The component as T (FindObjectOfType's remembered answers keep it so).
template <class T>
void* AsType(Component& c) {
  return dynamic_cast<T*>(&c);
}
// What the find functions count: live, and enabled on an active object unless inactive ones are asked for.
inline bool Findable(const GameObject& go, const Component& c, bool includeInactive) {
  if (!c.IsAlive() || c.Destroyed()) return false;
  return includeInactive || (go.ActiveInHierarchy() && c.Enabled());
}
}  // namespace detail

/// First component of type T on an object active in the loaded scenes (or any object with
/// includeInactive); nullptr when none. Components disabled themselves are skipped unless
/// includeInactive; destroyed ones always. The pointer is valid until that component is destroyed.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  World& world = e->world();
  detail::FindMemo& memo = world.FindMemoFor(typeid(T), &detail::IsA<T>, &detail::AsType<T>);
  if (!includeInactive) {
    // Code asks every frame (singletons, managers) while scenes rarely change: the answer for
    // active objects holds while the world's structure does (every change that can make a
    // component findable or not, or reorder the hierarchy, counts there). A remembered component
    // that is no longer findable for any other reason is searched for again.
    if (memo.version == world.StructureVersion()) {
      if (!memo.typed) return nullptr;
      if (Component* c = memo.found.Get(); c && detail::Findable(c->gameObject(), *c, false))
        return static_cast<T*>(memo.typed);
    }
    // The only one (switched on or off), or none at all (a tutorial screen in a level without
    // one), stays the answer through every switch and clear of a level until another joins; the
    // one, once switched on again, is found.
    if (memo.sole) {
      Component* c = memo.only.Get();
      return c && detail::Findable(c->gameObject(), *c, false) ? static_cast<T*>(memo.onlyTyped) : nullptr;
    }
    world.RefreshFinds(memo);
    return static_cast<T*>(memo.typed);
  }
  T* found = nullptr;
  world.ForEachObjectIn(false, [&](GameObject& go) {
    for (auto& c : go.Components()) {
      if (!memo.Is(*c) || !detail::Findable(go, *c, true)) continue;
      found = dynamic_cast<T*>(c.get());
      return false;
    }
    return true;
  });
  return found;
}
/// FindObjectsOfType into `out` (cleared first), which keeps its capacity: a caller that keeps
/// the vector between frames allocates nothing once it has grown.
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
  out.clear();
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  detail::FindMemo& memo = e->world().FindMemoFor(typeid(T), &detail::IsA<T>);
  e->world().ForEachObjectIn(!includeInactive, [&](GameObject& go) {
    for (auto& c : go.Components())
      if (memo.Is(*c) && c->IsAlive() && !c->Destroyed()) out.push_back(dynamic_cast<T*>(c.get()));
    return true;
  });
}

/// Every live component of type T on objects active in the loaded scenes (or any object with
/// includeInactive), disabled ones included, in hierarchy order; destroyed ones are skipped.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  FindObjectsOfType(out, includeInactive);
  return out;
}

}  // namespace engine
