#include "engine/scene/scene_manager.h"

#include <fstream>
#include <sstream>

#include "engine/core/component_registry.h"
#include "engine/core/detail/world_access.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/detail/hierarchy.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {
bool PlainSceneName(const std::string& n) {
  return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n != "." && n != "..";
}
}  // namespace

SceneManager::SceneManager(World& world, Resources& resources, ComponentRegistry& registry, std::filesystem::path dir)
    : world_(world), resources_(resources), registry_(registry), dir_(std::move(dir)) {}
SceneManager::~SceneManager() = default;

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Engine::Current().Scenes().StartLoad(name, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  return Engine::Current().Scenes().StartUnload(name);
}
Event<const std::string&>& SceneManager::SceneLoaded() { return Engine::Current().Scenes().Loaded(); }
std::string SceneManager::ActiveSceneName() {
  Engine* e = Engine::TryCurrent();
  if (!e || !e->world().ActiveScene()) return {};
  return e->world().ActiveScene()->name;
}

void SceneManager::PrefetchScene(const std::string& name) { Engine::Current().Scenes().Prefetch(name); }

bool SceneManager::Exists(const std::string& name) const {
  return PlainSceneName(name) && std::filesystem::is_regular_file(dir_ / (name + ".json"));
}

std::optional<Json> SceneManager::ReadScene(const std::string& name, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Json> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!PlainSceneName(name)) return fail("scene name '" + name + "' is not a plain name");
  std::filesystem::path file = dir_ / (name + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("unknown scene '" + name + "' (no " + file.string() + ")");
  std::ostringstream ss;
  ss << in.rdbuf();
  Json j = Json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) return fail(file.string() + ": not valid JSON");
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    return fail(file.string() + ": a scene needs an \"objects\" array");
  try {
    for (auto& x : expanders_) x(j);
  } catch (const std::exception& e) {
    return fail(file.string() + ": " + e.what());
  }
  return j;
}

void SceneManager::Prefetch(const std::string& name) {
  DropPrefetch();
  std::optional<Json> json = ReadScene(name, nullptr);
  if (!json) return;
  detail::PreparedScene prepared;
  try {
    for (GameObject* g : BuildDormant(*json, FileLabel(name))) prepared.built.emplace_back(g);
  } catch (const std::exception&) {
    // Nothing of it was kept: its load builds it again and reports the error then.
    prepared.json = std::move(json);
  }
  prefetched_ = std::move(prepared);
  prefetchedName_ = name;
}

void SceneManager::DropPrefetch() {
  if (prefetched_)
    for (const Ref<GameObject>& root : prefetched_->built)
      if (GameObject* g = root.Get()) world_.DestroyImmediate(*g);
  prefetched_.reset();
  prefetchedName_.clear();
}

std::optional<detail::PreparedScene> SceneManager::TakeOrReadScene(const std::string& name, std::string* error) {
  if (prefetched_ && prefetchedName_ == name) {
    std::optional<detail::PreparedScene> taken = std::move(prefetched_);
    prefetched_.reset();
    prefetchedName_.clear();
    return taken;
  }
  std::optional<Json> json = ReadScene(name, error);
  if (!json) return std::nullopt;
  detail::PreparedScene read;
  read.json = std::move(json);
  return read;
}

std::string SceneManager::FileLabel(const std::string& name) const { return (dir_ / (name + ".json")).string(); }

std::vector<GameObject*> SceneManager::BuildDormant(const Json& sceneJson, const std::string& label) {
  detail::HierarchyBuilder b(world_, registry_, &resources_, label);
  std::vector<GameObject*> roots;
  try {
    for (const Json& o : sceneJson["objects"]) roots.push_back(b.Create(o, nullptr));
    b.Finish();
  } catch (...) {
    b.Abort();
    throw;
  }
  return roots;
}

bool SceneManager::Activate(const std::string& name, detail::PreparedScene& prepared, LoadSceneMode mode,
                            std::string* error) {
  // Built first, dormant and in no scene, so that a broken file leaves the loaded scenes untouched.
  std::vector<GameObject*> roots;
  if (prepared.json) {
    try {
      roots = BuildDormant(*prepared.json, FileLabel(name));
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return false;
    }
  } else {
    for (const Ref<GameObject>& root : prepared.built)
      if (GameObject* g = root.Get()) roots.push_back(g);
  }
  SceneData* staging = &world_.CreateScene(name);
  for (GameObject* g : roots) detail::WorldAccess::AddRoot(world_, *g, staging);
  if (mode == LoadSceneMode::Single) {
    beforeReplace_.Invoke();
    // The new scene is active before the old ones go, so that objects their OnDisable/OnDestroy
    // create belong to it.
    world_.SetActiveScene(staging);
    for (SceneData* s : world_.LoadedScenes())
      if (s != staging) world_.UnloadScene(*s);
  }
  for (GameObject* g : roots)
    if (g->IsAlive()) world_.Activate(*g);
  Log::Info("Scene loaded: " + name);
  // Listeners are guarded one by one (Event::Invoke): a throwing one is logged, the load stands.
  loaded_.Invoke(name);
  return true;
}

bool SceneManager::Check(const std::string& name, std::string* error) { return ReadScene(name, error).has_value(); }

bool SceneManager::LoadNow(const std::string& name, LoadSceneMode mode, std::string* error) {
  std::string err;
  auto prepared = TakeOrReadScene(name, &err);
  if (!prepared || !Activate(name, *prepared, mode, &err)) {
    if (error) *error = err;  // the caller reports it
    else Log::Error("Scene load failed: " + err);
    return false;
  }
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::StartLoad(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->mode_ = mode;
  // Read and parsed at once, so that the load is ready (0.9) when the call returns: a caller that
  // holds activation back can allow it in the same frame, and the scene is then built in this
  // frame's load step instead of the next one.
  Prepare(*op);
  ops_.push_back(op);
  return op;
}

void SceneManager::Prepare(AsyncOperation& o) {
  std::string err;
  o.prepared_ = TakeOrReadScene(o.sceneName_, &err);
  if (!o.prepared_) {
    Log::Error("Scene load failed: " + err);
    o.failed_ = o.done_ = true;
    o.progress_ = 1;
    return;
  }
  o.progress_ = 0.9f;
  o.stage_ = 1;
}

std::shared_ptr<AsyncOperation> SceneManager::StartUnload(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->unload_ = true;
  ops_.push_back(op);
  return op;
}

void SceneManager::Advance() {
  if (ops_.empty()) return;
  // Index loop over a snapshot size: activation callbacks may start new loads (next frame).
  for (size_t i = 0, n = ops_.size(); i < n; ++i) {
    auto op = ops_[i];
    AsyncOperation& o = *op;
    if (o.done_) continue;
    if (o.unload_) {
      if (SceneData* s = world_.FindScene(o.sceneName_)) world_.UnloadScene(*s);
      o.progress_ = 1;
      o.done_ = true;
      continue;
    }
    switch (o.stage_) {
      case 1:  // read by StartLoad; held back until activation is allowed
        if (!o.allowActivation_) break;
        {
          // Whatever happens inside, the activation is attempted once: a second attempt would
          // build the scene again.
          o.stage_ = 2;
          std::string err;
          bool built = false;
          if (!Guarded("scene activation", [&] { built = Activate(o.sceneName_, *o.prepared_, o.mode_, &err); }))
            err = "an exception escaped activation of '" + o.sceneName_ + "'";
          if (!built) {
            Log::Error("Scene load failed: " + err);
            o.failed_ = o.done_ = true;
            o.progress_ = 1;
            o.prepared_.reset();
            break;
          }
        }
        o.prepared_.reset();
        o.progress_ = 1;
        o.activatedFrame_ = Time::FrameCount();
        break;
      case 2:  // done one frame after activation
        if (Time::FrameCount() > o.activatedFrame_) o.done_ = true;
        break;
    }
  }
  ops_.erase(std::remove_if(ops_.begin(), ops_.end(), [](auto& p) { return p->done_; }), ops_.end());
}

}  // namespace engine
