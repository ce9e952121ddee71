#pragma once
// Scenes loaded by name from assets/scenes/: asynchronous with held-back activation, additive,
// unloading, and the scene-loaded notification.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class World;
struct SceneData;
class Resources;
class ComponentRegistry;
class GameObject;

enum class LoadSceneMode { Single, Additive };

namespace detail {
/// A scene ready to be placed: its objects built ahead (dormant, in no scene), or else its file
/// read and parsed, to be built when it is placed.
struct PreparedScene {
  std::vector<Ref<GameObject>> built;
  std::optional<Json> json;
};
}  // namespace detail

/// A scene load in progress. The scene file is read when the load starts, so Progress is 0.9
/// (ready) at once, or the operation is done and failed. With activation held back it waits
/// there; once allowed, the scene activates in that frame's load step and the operation is done
/// one frame later.
class AsyncOperation : public WaitObject {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  /// True when the load failed (unknown scene, broken file); the operation is then done.
  bool Failed() const { return failed_; }
  const std::string& SceneName() const { return sceneName_; }
  bool KeepWaiting() override { return !done_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  bool unload_ = false;
  float progress_ = 0;
  bool allowActivation_ = true;
  bool done_ = false;
  bool failed_ = false;
  int stage_ = 0;
  int64_t activatedFrame_ = -1;
  std::optional<detail::PreparedScene> prepared_;
};

/// Rewrites a scene's JSON before it is built (e.g. expanding a compact board description).
using SceneExpander = std::function<void(Json& scene)>;

class SceneManager {
 public:
  SceneManager(World& world, Resources& resources, ComponentRegistry& registry, std::filesystem::path scenesDir);
  ~SceneManager();

  // ---- static surface for game code (forwards to the running engine) ----
  /// Starts loading a scene by name; the returned operation is polled once per frame.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  /// Raised with the scene's name after a scene has loaded and its objects were created.
  static Event<const std::string&>& SceneLoaded();
  /// Name of the active scene ("" when none).
  static std::string ActiveSceneName();
  /// Reads scene `name` now for a load that is to follow (see Prefetch).
  static void PrefetchScene(const std::string& name);

  // ---- engine side ----
  /// Loads a scene at once (the start scene). False with a one-line error in `error` when the
  /// scene is unknown or broken; nothing of it is left behind.
  bool LoadNow(const std::string& name, LoadSceneMode mode, std::string* error = nullptr);
  std::shared_ptr<AsyncOperation> StartLoad(const std::string& name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> StartUnload(const std::string& name);
  /// Advances the loads in progress; called once per frame.
  void Advance();
  bool Exists(const std::string& name) const;
  /// Reads, parses and expands scene `name` as a load would, building nothing: false with the
  /// load's one-line error when the name is not plain, the file is missing or it is not a scene.
  bool Check(const std::string& name, std::string* error = nullptr);
  /// Reads, parses, expands and builds scene `name` ahead of its load, so that the next load of
  /// that name (StartLoad or LoadNow) only places the built objects; a frame that only names its
  /// scene can thus take the reading and building off the frame that shows it. The objects stay
  /// dormant and in no scene until then: nothing of them runs, is found or is drawn. One scene
  /// is kept (a later prefetch replaces it and destroys what it had built); one that cannot be
  /// read or built is left for its load to report.
  void Prefetch(const std::string& name);
  void AddExpander(SceneExpander expander) { expanders_.push_back(std::move(expander)); }
  Event<const std::string&>& Loaded() { return loaded_; }
  /// Called before a single-mode load replaces the loaded scenes.
  Event<>& BeforeSceneReplace() { return beforeReplace_; }

 private:
  std::optional<Json> ReadScene(const std::string& name, std::string* error);
  /// The prefetched scene `name` (handed over once), else the file read now.
  std::optional<detail::PreparedScene> TakeOrReadScene(const std::string& name, std::string* error);
  /// Reads and parses the operation's scene: ready (0.9), or failed and done.
  void Prepare(AsyncOperation& op);
  /// Builds a scene file's objects, dormant and in no scene; throws FieldError as Build does.
  std::vector<GameObject*> BuildDormant(const Json& sceneJson, const std::string& fileLabel);
  /// Places the scene (building it first unless it was built ahead) and wakes its objects.
  bool Activate(const std::string& name, detail::PreparedScene& scene, LoadSceneMode mode, std::string* error);
  /// Destroys what a prefetch built and forgets it.
  void DropPrefetch();
  std::string FileLabel(const std::string& name) const;
  World& world_;
  Resources& resources_;
  ComponentRegistry& registry_;
  std::filesystem::path dir_;
  std::vector<std::shared_ptr<AsyncOperation>> ops_;
  std::vector<SceneExpander> expanders_;
  Event<const std::string&> loaded_;
  Event<> beforeReplace_;
  std::string prefetchedName_;
  std::optional<detail::PreparedScene> prefetched_;
};

}  // namespace engine
