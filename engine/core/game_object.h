#pragma once
// Scene objects: a name, an active flag, a layer, a tag, a transform, children and components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;
struct SceneData;

namespace detail { class HierarchyBuilder; }
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  /// Sets the tag; a change counts as a change of structure (World::StructureVersion).
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics/render layer 0..31.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  /// The object's own flag.
  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active (an object marked for destruction stays active until the end of the frame).
  bool ActiveInHierarchy() const;
  /// Switches the object; enable/disable callbacks run at once for the affected hierarchy.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  /// The transform as a RectTransform, or nullptr for a plain transform.
  RectTransform* rectTransform() const { return transform_->IsRect() ? static_cast<RectTransform*>(transform_.get()) : nullptr; }

  /// The scene this object belongs to (its root's), never null while alive; valid until that scene is unloaded.
  SceneData* Scene() const;

  /// Creates a component; on an active object its Awake and OnEnable run before this returns.
  /// The pointer is valid until the component (or its object) is destroyed.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  /// First live component of type T (including the transform when T is a transform type); nullptr
  /// when none. Valid until that component is destroyed; keep a Ref to hold it across frames.
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_base_of_v<Transform, T>) {
      return dynamic_cast<T*>(transform_.get());
    } else {
      for (auto& c : components_)
        if (!c->destroyed_)
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
  }
  /// Every live component of type T, in order of addition (destroyed ones skipped, as GetComponent does).
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Depth-first search of this object and its descendants (active ones unless includeInactive).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || ActiveInHierarchy())
      if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
      if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// This object or the nearest ancestor with a T.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_.get(); t; t = t->Parent())
      if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
  }
  /// Every component in order of addition, destroyed ones included until the end of the frame.
  /// The list and its pointers stay valid until a component is added or destroyed.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Sends a text message to every component's OnMessage; true when one handled it.
  bool SendMessage(std::string_view method, const std::string& argument = {});

  World& world() const { return *world_; }

 private:
  friend class World;
  friend class detail::HierarchyBuilder;
  friend class Engine;
  GameObject(World& world, std::string name, bool rect);
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || ActiveInHierarchy())
      for (auto& c : components_)
        if (!c->destroyed_)
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_->Children())
      child->gameObject().template CollectInChildren<T>(out, includeInactive);
  }

  // What the per-frame passes read comes first, next to the object's header.
  World* world_;
  std::unique_ptr<Transform> transform_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  bool dontDestroyOnLoad_ = false;
  bool dormant_ = false;     // built by a loader, not yet placed: no callbacks run
  bool tearingDown_ = false; // its destruction is running (callbacks may reach it meanwhile)
  SceneData* scene_ = nullptr;  // for roots; children follow their root
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;  // last: destroyed first
};

}  // namespace engine
