#pragma once
// The loaded scenes and every scene object in them; runs the lifecycle callbacks.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

/// One loaded scene: a name and its root objects in hierarchy order.
struct SceneData {
  std::string name;
  int handle = 0;
  std::vector<GameObject*> roots;
  bool isSurvivorScene = false;  // holds the objects marked to survive scene loads
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Creates an active object at the root of `scene` (default: the active scene). Callbacks of
  /// components added later run as they are added.
  GameObject* CreateObject(std::string name, SceneData* scene = nullptr, bool rect = false);
  /// Creates an object that is not yet part of the hierarchy's lifecycle: nothing runs until
  /// Activate(). Used by loaders so that a half-built hierarchy never runs.
  GameObject* CreateDormant(std::string name, bool rect = false);
  /// Runs creation and enable callbacks for a dormant hierarchy (or a fresh one) now placed.
  void Activate(GameObject& root);

  /// Marks for destruction at the end of the frame (children too). Safe to call twice.
  void Destroy(GameObject& obj);
  void Destroy(Component& c);
  /// Destroys at once: disable and destroy callbacks run now. Not while iterating its own callbacks.
  void DestroyImmediate(GameObject& obj);
  /// Destroys everything marked; called by the frame loop.
  void FlushDestroyed();

  /// Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject& obj);

  // Scenes.
  SceneData& CreateScene(std::string name);
  SceneData* ActiveScene() const { return active_; }
  void SetActiveScene(SceneData* s) { if (s) active_ = s; }
  SceneData& SurvivorScene() { return *survivors_; }
  /// Loaded scenes in load order (the survivor scene excluded).
  std::vector<SceneData*> LoadedScenes() const;
  SceneData* FindScene(std::string_view name) const;
  /// Destroys every object of the scene at once and forgets the scene.
  void UnloadScene(SceneData& scene);
  /// Destroys every scene and object at once, in load order (used at shutdown).
  void DestroyAll();

  /// Visits every object of the loaded scenes (survivors first), depth-first in hierarchy order.
  void ForEachObject(const std::function<bool(GameObject&)>& visit) const;
  /// First object named `name` that is active in the hierarchy; nullptr when none.
  GameObject* FindObjectByName(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;

  /// Sends focus changes to every live component.
  void BroadcastFocus(bool hasFocus);

  // Frame phases, called by the engine.
  void RunFixedUpdate();
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();

  /// Called whenever a component stops (disabled, deactivated, destroyed): stops its routines.
  std::function<void(Component&)> onComponentStopped;
  /// Called once per destroyed object (components, transforms and scene objects), before memory goes.
  std::function<void(Object&)> onObjectDestroyed;

  size_t ObjectCount() const { return objects_.size(); }
  size_t LiveComponentCount() const { return liveCount_; }

  // Internal, for GameObject/Component.
  void OnParentChanged(GameObject& obj, bool wasActive);
  void AttachComponent(GameObject& obj, std::unique_ptr<Component> c);
  void SetComponentEnabled(Component& c, bool enabled);
  void SetObjectActive(GameObject& obj, bool active);
  void RemoveRoot(GameObject& obj);
  void AddRoot(GameObject& obj, SceneData* scene, int index = -1);

 private:
  void Wake(GameObject& obj);               // Awake + OnEnable for the active part of a hierarchy
  void WakeComponent(Component& c);
  void Sleep(GameObject& obj);              // OnDisable for a hierarchy that stops being active
  void StopComponent(Component& c);
  void DestroyNow(GameObject& obj);
  void DestroyComponentNow(Component& c);
  template <class F>
  void ForEachLive(std::vector<Component*>& list, F&& call);

  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<SceneData>> scenes_;
  SceneData* survivors_ = nullptr;
  SceneData* active_ = nullptr;
  int nextSceneHandle_ = 1;

  std::vector<Component*> updateList_;      // live components, in order of becoming live
  std::vector<Component*> pendingStart_;    // live, Start not yet run
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  size_t liveCount_ = 0;
  bool tombstones_ = false;
  bool dormantAllowed_ = false;
};

}  // namespace engine
