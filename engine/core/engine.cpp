/*
 * Runs the one engine of the process. The constructor builds storage, world, routines and scenes;
 * Step() then takes a frame through clock, fixed steps, updates, routines, tweens, late updates,
 * scene loads, destruction and rendering, and waits for the next deadline if paced. Run() repeats
 * this until a quit request or a limit and ends in Shutdown(). The static Time, Application,
 * Screen and Random functions reach the engine through g_current and have fallbacks for when there
 * is none.
 */
#include "engine/core/engine.h"

#include <cmath>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/file_store.h"
#include "engine/storage/files.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/preferences_store.h"

namespace engine {
namespace {
// The engine of this process: the runtime is one per process, like a game engine's player.
Engine* g_current = nullptr;

void StorageError(std::string_view text) { Log::Error(text); }
}  // namespace

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), screenWidth_(config_.screenWidth), screenHeight_(config_.screenHeight) {
  if (g_current) throw std::logic_error("an engine is already running in this process");
  g_current = this;
  // The clock and Pace() divide by this rate, so 0 or less becomes 60.
  if (config_.targetFrameRate <= 0) config_.targetFrameRate = 60;
  random_.seed(config_.randomSeed);
  start_ = lastFrame_ = std::chrono::steady_clock::now();

  DataFolder folder(config_.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(config_.dataDir),
                    config_.appName, StorageError);
  dataDir_ = folder.Path();
  dataDirText_ = dataDir_.string();
  folder.EnsureExists();
  if (config_.usePreferences) {
    // Opened when first read or written (in the first frame, by the game), not before it.
    prefs_ = std::make_unique<PreferencesStore>(dataDir_ / std::string(PreferencesStore::kDefaultFileName), StorageError,
                                                PreferencesStore::OpenAt::FirstUse);
    PlayerPrefs::Bind(prefs_.get());
  }
  files_ = std::make_unique<FileStore>(dataDir_, StorageError);
  Files::Bind(files_.get());

  world_ = std::make_unique<World>();
  routines_ = std::make_unique<RoutineScheduler>();
  resources_ = std::make_unique<Resources>(config_.assetsDir / "resources");
  scenes_ = std::make_unique<SceneManager>(*world_, *resources_, registry_, config_.assetsDir / "scenes");
  // Both hooks capture this engine, so the destructor must clear them before it takes the members
  // they use apart.
  world_->onComponentStopped = [this](Component& c) { routines_->StopAll(c); };
  world_->onObjectDestroyed = [this](Object& o) { NotifyDestroyed(o); };
}

Engine::~Engine() {
  // Shutdown() has already done this after Run(). An engine that was only stepped does it here,
  // while its subsystems can still hear of the destruction.
  if (!shutDown_) {
    world_->DestroyAll();
    SettleDestruction();
  }
  world_->onComponentStopped = nullptr;
  world_->onObjectDestroyed = nullptr;
  subsystems_.clear();
  subsystemIndex_.clear();
  // The scene manager was built on the world and the resources, so it is released before them.
  scenes_.reset();
  routines_.reset();
  world_.reset();
  resources_.reset();
  // The facades were given raw pointers to the stores, so they are unbound before the stores are
  // freed.
  Files::Bind(nullptr);
  if (prefs_) PlayerPrefs::Bind(nullptr);
  prefs_.reset();
  g_current = nullptr;
}

void Engine::NotifyDestroyed(Object& o) {
  // An index stays usable if a callback adds a subsystem and the list grows, and the size is read
  // again each round.
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnObjectDestroyed(o);
}

void Engine::AdvanceClock() {
  // A virtual frame's length is set: the time is read only when pacing counts from it (a read
  // costs more than the rest of this function).
  const bool readClock = !config_.virtualClock || pacedLastFrame_;
  const auto now = readClock ? std::chrono::steady_clock::now() : lastFrame_;
  ++clock_.frameCount;
  double before = clock_.gameTime;
  if (config_.virtualClock) {
    auto& seg = clock_.segment;
    int fps = config_.targetFrameRate;
    // A segment is a run of frames with one rate and one time scale. Times are its start plus a
    // frame count divided by the rate, not a sum of steps, so rounding errors do not pile up: at
    // 60 fps, 60 frames add exactly 1 s. A new rate or scale opens a segment at the times reached
    // so far.
    if (seg.fps != fps || seg.scale != clock_.timeScale) {
      seg = {fps, clock_.timeScale, 0, clock_.gameTime, clock_.unscaledTime, clock_.realtime};
    }
    ++seg.frames;
    double step = std::min(1.0 / fps, static_cast<double>(clock_.maximumDeltaTime));
    clock_.unscaledDeltaTime = static_cast<float>(1.0 / fps);
    clock_.unscaledTime = seg.unscaled + static_cast<double>(seg.frames) / fps;
    clock_.realtime = seg.real + static_cast<double>(seg.frames) / fps;
    clock_.gameTime = seg.game + static_cast<double>(seg.frames) * step * seg.scale;
  } else {
    // On the first frame lastFrame_ still holds the construction time, so start-up would count as
    // one long frame; its length is set to 0 instead.
    double dt = clock_.frameCount == 1 ? 0.0 : std::chrono::duration<double>(now - lastFrame_).count();
    clock_.realtime = std::chrono::duration<double>(now - start_).count();
    clock_.unscaledDeltaTime = static_cast<float>(dt);
    clock_.unscaledTime += dt;
    // With a limit of 1/3 s and scale 1, a stall of 2 s moves game time by 1/3 s, while unscaled
    // and real time take the full 2 s.
    clock_.gameTime += std::min(dt, static_cast<double>(clock_.maximumDeltaTime)) * clock_.timeScale;
  }
  lastFrame_ = now;
  clock_.deltaTime = static_cast<float>(clock_.gameTime - before);
  clock_.fixedAccumulator += clock_.gameTime - before;
}

void Engine::Step() {
  AdvanceClock();
  if (focusAtNextFrame_) {
    const bool focus = *focusAtNextFrame_;
    // Cleared before the report, so a focus change set from a callback is kept for the next frame.
    focusAtNextFrame_.reset();
    ReportFocus(focus);
  }
  ForEachSubsystem("frame begin", [](Subsystem& s) { s.OnFrameBegin(); });

  // Fixed steps: as many as scaled time allows; the frame's scaled time is restored afterwards.
  float frameDelta = clock_.deltaTime;
  // With a fixed step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s over to the
  // next frame. The slack of 1e-9 lets a step run when rounding leaves the accumulator a hair
  // short.
  while (clock_.fixedAccumulator >= clock_.fixedDeltaTime - 1e-9) {
    clock_.fixedAccumulator -= clock_.fixedDeltaTime;
    clock_.inFixedStep = true;
    clock_.deltaTime = clock_.fixedDeltaTime;
    world_->RunFixedUpdate();
    ForEachSubsystem("physics step", [this](Subsystem& s) { s.OnFixedStep(clock_.fixedDeltaTime); });
    clock_.inFixedStep = false;
  }
  // The slack above can leave a tiny negative rest.
  if (clock_.fixedAccumulator < 0) clock_.fixedAccumulator = 0;
  clock_.deltaTime = frameDelta;

  world_->RunStart();
  world_->RunUpdate();
  routines_->ResumeDue();
  ForEachSubsystem("tweens", [](Subsystem& s) { s.OnTweens(); });
  world_->RunLateUpdate();
  Guarded("scene loads", [&] { scenes_->Advance(); });
  // Settled before rendering, so what destruction callbacks change still shows in this frame.
  SettleDestruction();
  ForEachSubsystem("render", [](Subsystem& s) { s.OnRender(); });
  Pace();
}

void Engine::SettleDestruction() {
  auto held = [&] {
    for (auto& s : subsystems_)
      if (s->HoldsSettledCallbacks()) return true;
    return false;
  };
  // A frame that destroyed nothing and holds nothing back has no callbacks to run.
  if (!world_->HasPendingDestruction() && !held()) {
    world_->FlushDestroyed();
    world_->ReleaseDestroyed();
    return;
  }
  // A callback may destroy more objects or cause more callbacks to be held back, so rounds repeat
  // until neither is left. Destroyed objects are released only after that, since callbacks may
  // still read them.
  do {
    world_->FlushDestroyed();
    ForEachSubsystem("destruction callbacks", [](Subsystem& s) { s.OnDestructionSettled(); });
  } while (world_->HasPendingDestruction() || held());
  world_->ReleaseDestroyed();
}

void Engine::Pace() {
  bool realtime = !config_.virtualClock;
  if (!realtime)
    for (auto& s : subsystems_)
      if (s->WantsRealtimePacing()) realtime = true;
  // Makes the next AdvanceClock() read the time, because the first deadline of a series counts
  // from lastFrame_.
  pacedLastFrame_ = realtime;
  if (!realtime) {
    nextDeadline_.reset();
    return;
  }
  auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / config_.targetFrameRate));
  auto now = std::chrono::steady_clock::now();
  // Deadlines follow each other one period apart from the frame pacing started at. A frame that
  // ran late by more than a period starts a new series instead of rushing to catch up.
  auto due = nextDeadline_ ? *nextDeadline_ + period : lastFrame_ + period;
  // At 50 fps the period is 20 ms. A deadline of 100 ms met at 115 ms stands, and the next is 120
  // ms; met at 125 ms, it moves to 125 ms and the next is 145 ms.
  if (now > due + period) due = now;
  nextDeadline_ = due;
  if (now < due) std::this_thread::sleep_until(due);
}

double Engine::RealtimeNow() const {
  // Under the virtual clock even real time moves only from frame to frame, so a clip timed by it
  // ends at the same frame however fast the frames run.
  if (config_.virtualClock) return clock_.realtime;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Engine::ReportFocus(bool hasFocus) {
  if (focused_ == hasFocus) return;
  focused_ = hasFocus;
  world_->BroadcastFocus(hasFocus);
}

int Engine::Run(std::optional<int64_t> maxFrames, std::optional<double> maxSeconds) {
  int64_t frames = 0;
  while (!quitRequested_) {
    if (maxFrames && frames >= *maxFrames) break;
    // Tested before each step against the time the last frame reached: at 50 virtual frames per
    // second, a limit of 1 s runs 50 frames. The slack keeps rounding from adding one more.
    if (maxSeconds && clock_.realtime >= *maxSeconds - 1e-9) break;
    Step();
    ++frames;
  }
  Shutdown();
  return 0;
}

void Engine::Shutdown() {
  if (shutDown_) return;
  quitRequested_ = true;
  // A waiting report is dropped, or one of the frames stepped below could give back the focus
  // taken away here.
  focusAtNextFrame_.reset();
  ReportFocus(false);
  // Keep frames running (bounded, in real time) while work handed over is still in flight.
  auto begin = std::chrono::steady_clock::now();
  auto busy = [&] {
    for (auto& s : subsystems_)
      if (s->KeepsQuitOpen()) return true;
    return false;
  };
  while (busy() && std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() < config_.quitGraceSeconds) {
    Step();
    // Virtual frames may have no wait of their own, so this keeps the loop from spinning while the
    // work finishes.
    if (config_.virtualClock) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  world_->DestroyAll();
  SettleDestruction();
  shutDown_ = true;
}

void DontDestroyOnLoad(GameObject& obj) { obj.world().DontDestroyOnLoad(obj); }
void Destroy(GameObject& obj) { obj.world().Destroy(obj); }
void Destroy(Component& c) { c.gameObject().world().Destroy(c); }

// ---- static facades --------------------------------------------------------------------------

namespace {
}  // namespace

// The time setters below are the clock's only writers besides the frame loop.
struct detail::ClockAccess {
  static Engine::Clock* Get() { return g_current ? &g_current->clock_ : nullptr; }
};
namespace {
Engine::Clock* ClockOrNull() { return detail::ClockAccess::Get(); }
}  // namespace

float Time::DeltaTime() { auto* c = ClockOrNull(); return c ? c->deltaTime : 0.0f; }
float Time::UnscaledDeltaTime() { auto* c = ClockOrNull(); return c ? c->unscaledDeltaTime : 0.0f; }
double Time::GameTime() { auto* c = ClockOrNull(); return c ? c->gameTime : 0.0; }
double Time::UnscaledTime() { auto* c = ClockOrNull(); return c ? c->unscaledTime : 0.0; }
double Time::RealtimeSinceStartup() { return g_current ? g_current->RealtimeNow() : 0.0; }
float Time::FixedDeltaTime() { auto* c = ClockOrNull(); return c ? c->fixedDeltaTime : 0.02f; }
float Time::TimeScale() { auto* c = ClockOrNull(); return c ? c->timeScale : 1.0f; }
void Time::SetTimeScale(float s) {
  auto* c = ClockOrNull();
  if (!c) return;
  // A non-finite scale would make game time NaN or infinite for the rest of the run.
  if (!std::isfinite(s)) {
    Log::Error("Time scale " + std::to_string(s) + " ignored: not a finite number");
    return;
  }
  // A negative scale becomes 0, so game time cannot run backwards.
  c->timeScale = s < 0 ? 0 : s;
}
float Time::MaximumDeltaTime() { auto* c = ClockOrNull(); return c ? c->maximumDeltaTime : 1.0f / 3.0f; }
// Zero, negative and NaN values fail the test and leave the old limit in place.
void Time::SetMaximumDeltaTime(float s) { if (auto* c = ClockOrNull()) c->maximumDeltaTime = s > 0 ? s : c->maximumDeltaTime; }
int64_t Time::FrameCount() { auto* c = ClockOrNull(); return c ? c->frameCount : 0; }

void Application::SetTargetFrameRate(int fps) { if (g_current) g_current->SetTargetFrameRate(fps); }
int Application::TargetFrameRate() { return g_current ? g_current->TargetFrameRate() : 60; }
void Application::Quit() { if (g_current) g_current->RequestQuit(); }
bool Application::IsQuitting() { return g_current && g_current->QuitRequested(); }
bool Application::IsFocused() { return g_current && g_current->Focused(); }
const char* Application::PersistentDataPath() { return g_current ? g_current->dataDirText_.c_str() : ""; }

void Screen::SetKeepAwake(bool k) { if (g_current) g_current->SetKeepAwake(k); }
bool Screen::KeepAwake() { return g_current && g_current->KeepAwake(); }
int Screen::Width() { return g_current ? g_current->ScreenWidth() : 1125; }
int Screen::Height() { return g_current ? g_current->ScreenHeight() : 2436; }

namespace {
std::mt19937_64& Gen() {
  if (g_current) return g_current->RandomGenerator();
  // Without an engine (plain unit tests of helpers) a local generator serves.
  static std::mt19937_64 fallback(0x5eed);
  return fallback;
}

// The standard library's uniform float from one 64-bit word, value for value (a word that rounds
// up to 1 is taken just below it), without the two long-double logarithms it takes per call.
float Canonical(std::mt19937_64& g) {
  static_assert(std::mt19937_64::min() == 0 && std::mt19937_64::max() == ~0ull, "one word covers 64 bits");
  float r = static_cast<float>(g()) / 0x1p64f;
  if (r >= 1.0f) r = std::nextafter(1.0f, 0.0f);
  return r;
}
}  // namespace

void Random::InitState(uint64_t seed) { Gen().seed(seed); }
std::mt19937_64& Random::Generator() { return Gen(); }
// Canonical() stays below 1. The factor, one float step above 1, lifts its largest value to
// exactly 1, so both ends of 0..1 can occur.
float Random::Value() { return Canonical(Gen()) * std::nextafter(1.0f, 2.0f); }
float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * Value();
}
int Random::Range(int min, int max) {
  // An empty or reversed range gives min without drawing from the generator, unlike the float
  // version, which swaps the ends.
  if (max <= min) return min;
  // The distribution includes both of its bounds, so max - 1 keeps max out: Range(0, 3) gives 0, 1
  // or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(Gen());
}
Vec3 Random::OnUnitSphere() {
  // Slices of equal height cut equal areas from a sphere, so an even height and an even angle
  // spread the points evenly over it.
  float z = Range(-1.0f, 1.0f), a = Range(0.0f, 2 * kPi);
  // Radius of the circle at height z: z = 0.6 gives 0.8. The lower limit keeps rounding from
  // putting a negative number under the root.
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}
// Volume grows with the cube of the radius, so without the cube root points would crowd at the
// centre. A value of 0.5 lands at about 0.79, the radius that encloses half the volume.
Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }
Vec2 Random::InsideUnitCircle() {
  // Area grows with the square of the radius, hence the square root: a value of 0.25 lands at
  // radius 0.5, which encloses a quarter of the area.
  float a = Range(0.0f, 2 * kPi), r = std::sqrt(Value());
  return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace engine
