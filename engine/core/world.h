#pragma once
// The loaded scenes and every scene object in them; runs the lifecycle callbacks.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

namespace detail {
struct WorldAccess;
/// A remembered answer of FindObjectOfType for one type (objects active in the hierarchy only).
struct FindMemo {
  const std::type_info* type = nullptr;
  /// Whether a component is of the type (or derives from it); nullptr: not a component type.
  bool (*isType)(const Component&) = nullptr;
  /// The component as the type asked for (set by FindObjectOfType, whose answers it keeps).
  void* (*asType)(Component&) = nullptr;
  uint64_t version = ~uint64_t{0};  ///< the world's StructureVersion it was found at
  Ref<Component> found;             ///< what was found (empty: none, when `typed` is null)
  void* typed = nullptr;            ///< the same component as the type asked for
  /// The world held at most one live component of the type, `only` (empty: none): until another
  /// joins (the world clears this then), `only` is the answer whenever it is findable and there
  /// is none otherwise, however the structure changes.
  bool sole = false;
  Ref<Component> only;
  void* onlyTyped = nullptr;
  /// Whether each component class met in searches and joins is of the type (bit i for
  /// classes[i]), as one cast found: they cast once per class instead of once per component.
  std::array<const std::type_info*, 64> classes{};
  uint64_t classIsType = 0;
  /// Whether `c` is of the type (see `classes`).
  bool Is(const Component& c) {
    const std::type_info* k = &typeid(c);
    size_t i = (reinterpret_cast<uintptr_t>(k) >> 4) % classes.size();
    for (size_t probes = 0; probes < classes.size(); ++probes, i = (i + 1) % classes.size()) {
      if (classes[i] == k) return (classIsType >> i) & 1u;
      if (classes[i]) continue;
      classes[i] = k;
      const bool is = isType(c);
      if (is) classIsType |= uint64_t{1} << i;
      return is;
    }
    return isType(c);  // more classes than slots: cast as usual
  }
};
}  // namespace detail

/// One loaded scene: a name and its root objects in hierarchy order. A SceneData pointer is
/// valid until the scene is unloaded; the roots list changes as objects come and go.
///
/// Raw pointers the world hands out (objects, scenes) are valid until that object or scene is
/// destroyed; keep a Ref to hold one across frames.
struct SceneData {
  std::string name;
  int handle = 0;
  std::vector<GameObject*> roots;
  bool isSurvivorScene = false;  // holds the objects marked to survive scene loads
  bool unloading = false;        // being torn down: objects made meanwhile go to the active scene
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

  /// Marks for destruction at the end of the frame (children too). Safe to call twice, and on
  /// an object that is destroyed before the frame ends.
  void Destroy(GameObject& obj);
  void Destroy(Component& c);
  /// Destroys at once: disable and destroy callbacks run now. Called from a callback of a
  /// destruction already under way (OnDisable/OnDestroy, or what those raise), it is deferred
  /// to the end of that destruction instead, so no object is torn down twice.
  void DestroyImmediate(GameObject& obj);
  /// Destroys everything marked; called by the frame loop. Destroyed objects are dead (every
  /// Ref reads empty) but their memory is kept until ReleaseDestroyed, so that callbacks held
  /// back during the sweep can still name what was destroyed.
  void FlushDestroyed();
  /// True while objects are marked for destruction and not yet destroyed.
  bool HasPendingDestruction() const { return !destroyQueue_.empty() || !componentDestroyQueue_.empty(); }

  /// Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject& obj);

  // Scenes.
  SceneData& CreateScene(std::string name);
  SceneData* ActiveScene() const { return active_; }
  void SetActiveScene(SceneData* s) { if (s) active_ = s; }
  SceneData& SurvivorScene() { return *survivors_; }
  /// Loaded scenes in load order (the survivor scene excluded).
  std::vector<SceneData*> LoadedScenes() const;
  /// Calls `visit(SceneData&)` for each loaded scene in load order (the survivor scene
  /// excluded), without building a list.
  template <class F>
  void ForEachLoadedScene(F&& visit) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
      if (!scenes_[i]->isSurvivorScene && !scenes_[i]->unloading) visit(*scenes_[i]);
  }

  /// Grows on every change that can move, show, hide or reorder UI: rect data (and transforms
  /// under or above UI), the hierarchy, active flags, components and their enabled flags. The
  /// UI compares it to skip work when nothing changed.
  uint64_t UiVersion() const { return uiVersion_; }
  /// Grows with UiVersion on the changes that can show, hide or reorder UI (hierarchy, active
  /// and enabled flags, components, canvas settings, on or around UI elements and canvases;
  /// changes to plain 3D objects with no UI above or below them do not count), but not when a
  /// transform's values change:
  /// those only mark the transform (Transform::UiStamp), so that UI work can stay inside the
  /// subtrees that moved.
  uint64_t UiStructureVersion() const { return uiStructureVersion_; }
  /// Records a change of UI structure (for UI settings kept outside the transforms, e.g. canvas order).
  void NoteUiChange() {
    BumpUiStructure();
    uiToggleCount_ = 0;  // the switches kept before this change no longer tell the whole story
    uiTogglesFrom_ = uiStructureVersion_;
  }
  /// An object switched on or off where UI sits, or moved from one parent to another, at UI
  /// structure version `structure`.
  struct UiToggle {
    uint64_t structure;
    Ref<Transform> transform;
    // A move: the parent it left, its index there and that parent's number of children before.
    bool moved = false;
    Ref<Transform> from;
    size_t index = 0, count = 0;
  };
  static constexpr size_t kUiTogglesKept = 8;
  /// When switching objects on and off (GameObject::SetActive) and moving them between parents
  /// made every change of UI structure since version `since`: those changes, in order (the same
  /// object may come more than once). Nothing otherwise, or when more were made since than are
  /// kept.
  std::optional<std::span<const UiToggle>> UiTogglesSince(uint64_t since) const {
    if (since < uiTogglesFrom_) return std::nullopt;
    size_t first = 0;
    while (first < uiToggleCount_ && uiToggles_[first].structure <= since) ++first;
    return std::span<const UiToggle>(uiToggles_.data() + first, uiToggleCount_ - first);
  }
  /// Grows on every change of the hierarchy, active flags, tags, components and their enabled
  /// flags, UI or not (what the find functions' answers depend on).
  uint64_t StructureVersion() const { return structureVersion_; }
  /// Grows on every change of a transform's values or parent and of an object's layer: where
  /// things are and which layer they are on (physics compares it to know that nothing moved).
  uint64_t PoseVersion() const { return poseVersion_; }
  /// Records such a change (transforms and layers call it).
  void NotePoseChange() { ++poseVersion_; }
  /// Grows on every change of an object's layer (physics reads layers again only after one).
  uint64_t LayerVersion() const { return layerVersion_; }
  void NoteLayerChange() { ++layerVersion_; }
  /// Records that `t`'s placement or content changed in a way UI reads (its values, or a label's
  /// text): stamps `t` and the subtree stamps of its ancestors with the new UiVersion.
  void NoteUiMove(Transform& t);
  SceneData* FindScene(std::string_view name) const;
  /// Destroys every object of the scene at once and forgets the scene.
  void UnloadScene(SceneData& scene);
  /// Destroys every scene and object at once, in load order (used at shutdown).
  void DestroyAll();

  /// Visits every object of the loaded scenes (survivors first), depth-first in hierarchy order.
  void ForEachObject(const std::function<bool(GameObject&)>& visit) const;
  /// ForEachObject without a std::function; with `activeOnly`, branches that are not active in
  /// the hierarchy are skipped whole. `visit(GameObject&)` returns false to stop.
  template <class F>
  void ForEachObjectIn(bool activeOnly, F&& visit) const {
    for (auto& s : scenes_)
      for (size_t i = 0; i < s->roots.size(); ++i)
        if (!VisitTree(*s->roots[i], activeOnly, visit)) return;
  }
  /// ForEachObjectIn for `root` and everything below it.
  template <class F>
  static void ForEachObjectBelow(GameObject& root, bool activeOnly, F&& visit) {
    VisitTree(root, activeOnly, visit);
  }
  /// First object named `name` that is active in the hierarchy; nullptr when none. Valid until it is destroyed.
  GameObject* FindObjectByName(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;

  /// The remembered find answer for `type`, made on first use (see FindObjectOfType) with
  /// `isType` as its test of components. The reference is valid until the next call.
  detail::FindMemo& FindMemoFor(const std::type_info& type, bool (*isType)(const Component&) = nullptr,
                                void* (*asType)(Component&) = nullptr) const;
  /// Brings `asked` and every other remembered FindObjectOfType answer that no longer holds up
  /// to date, in one walk of the loaded scenes: each one's first findable component, and whether
  /// it is the only live one of its type (or there is none). FindMemoFor references stay valid.
  void RefreshFinds(detail::FindMemo& asked) const;

  /// Sends focus changes to every live component.
  void BroadcastFocus(bool hasFocus);

  // Frame phases, called by the engine.
  void RunFixedUpdate();
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();

  size_t ObjectCount() const { return objects_.size(); }
  size_t LiveComponentCount() const { return liveCount_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Engine;
  friend struct detail::WorldAccess;

  // Hooks set by the engine.
  std::function<void(Component&)> onComponentStopped;  // a component stopped: stop its routines
  std::function<void(Object&)> onObjectDestroyed;      // once per destroyed object, before memory goes

  template <class F>
  static bool VisitTree(GameObject& g, bool activeOnly, F& visit) {
    if (activeOnly && (!g.activeSelf_ || g.dormant_)) return true;
    if (!visit(g)) return false;
    const auto& kids = g.transform().Children();
    for (size_t i = 0; i < kids.size(); ++i)
      if (!VisitTree(kids[i]->gameObject(), activeOnly, visit)) return false;
    return true;
  }

  // A component joining the loaded scenes (added to a placed object, or made live with its
  // hierarchy): the find memos of its types no longer know it is the only one. `JoinTree` does
  // so for every component of a hierarchy.
  void NoteJoin(const Component& c);
  void JoinTree(GameObject& root);
  // A change of structure at `obj`: counted for the find functions, and for the UI when UI sits
  // on, above or below `obj` (or `uiComponent` says the change is to a canvas or a graphic).
  // A change of structure the UI can apply without walking everything: `obj` switched on or
  // off, or moved from parent `from` (its index there, and that parent's number of children).
  struct Switch {
    Transform* from = nullptr;
    size_t index = 0, count = 0;
  };
  // `change`: the change is such a switch or move, kept for the UI (UiTogglesSince).
  void NoteStructure(const GameObject& obj, bool uiComponent = false, const Switch* change = nullptr);
  void BumpUiStructure() {
    ++uiVersion_;
    uiStructureVersion_ = uiVersion_;
    ++structureVersion_;
  }

  // Mutators behind the public surface of GameObject, Component, Transform and the loaders.
  // `from`, `index`, `count`: the parent it left (nullptr: it was a root), its index there and
  // that parent's number of children before.
  void OnParentChanged(GameObject& obj, bool wasActive, Transform* from = nullptr, size_t index = 0, size_t count = 0);
  void AttachComponent(GameObject& obj, std::unique_ptr<Component> c);
  void SetComponentEnabled(Component& c, bool enabled);
  void SetObjectActive(GameObject& obj, bool active);
  void RemoveRoot(GameObject& obj);
  void AddRoot(GameObject& obj, SceneData* scene, int index = -1);
  SceneData* PlacementScene(SceneData* wanted);
  /// Frees the memory of objects destroyed since the last call (after held-back callbacks ran).
  void ReleaseDestroyed();

  void Wake(GameObject& obj);               // Awake + OnEnable for the active part of a hierarchy
  void WakeComponent(Component& c);
  void Sleep(GameObject& obj);              // OnDisable for a hierarchy that stops being active
  void StopComponent(Component& c);
  // The per-frame moments (Update, LateUpdate, FixedUpdate, as Component's skip bits).
  static constexpr int kMoments = 3;
  void JoinMoments(Component& c);
  void LeaveMoment(Component& c, int moment);
  template <int Moment, class F>
  void RunMoment(const char* name, F&& call);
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
  // Per moment, the live components whose type may take it, in order of becoming live (a
  // subsequence of updateList_): a component leaves once its type shows it leaves the moment
  // empty, so a frame visits only the components that do something then, not the whole scene.
  std::vector<Component*> moments_[kMoments];
  // Checked references: a queued object may be destroyed some other way before the flush, and
  // its address reused by an object made meanwhile.
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  int sweepDepth_ = 0;  // > 0 while destruction callbacks run
  std::vector<std::unique_ptr<Component>> componentGraveyard_;  // dead, memory kept until released
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  size_t liveCount_ = 0;
  uint64_t uiVersion_ = 0;
  uint64_t uiStructureVersion_ = 0;
  // The last switches on and off where UI sits, each at its UI structure version; every change of
  // UI structure after uiTogglesFrom_ is among them.
  std::array<UiToggle, kUiTogglesKept> uiToggles_{};
  size_t uiToggleCount_ = 0;
  uint64_t uiTogglesFrom_ = 0;
  uint64_t structureVersion_ = 0;
  uint64_t poseVersion_ = 0;
  uint64_t layerVersion_ = 0;
  mutable std::vector<detail::FindMemo> findMemos_;  // one per type asked for; a few in all
  bool tombstones_ = false;
  bool dormantAllowed_ = false;
};

}  // namespace engine
