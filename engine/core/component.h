#pragma once
// Components: the code of the game, attached to scene objects and entered by the engine at
// fixed moments of the frame. See engine.h for the frame order.

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class FieldArchive;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

namespace detail { class HierarchyBuilder; }
class Component : public Object {
 public:
  Component();
  ~Component() override;

  /// The scene object this component is attached to (always valid while the component lives).
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return *transform_; }

  /// The component's own switch; a disabled component gets no frame callbacks.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// True once the component is destroyed (its OnDestroy has run); it leaves its object at the end of the frame.
  bool Destroyed() const { return destroyed_; }

  /// What the UI layer is to this component, so that its per-frame walks can tell canvases and
  /// graphics apart without a dynamic cast on every component.
  enum class UiRole : uint8_t { None, Canvas, Graphic };
  UiRole GetUiRole() const { return uiRole_; }

  /// Registered type name (as in scene files), or "" for a type never registered.
  const std::string& TypeName() const { return typeName_; }

  /// Authored fields; overrides call the base class first.
  virtual void Fields(FieldArchive&) {}

  /// Starts a timed routine owned by this component; it runs at once until its first wait.
  /// Starting on an inactive component logs an error and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  /// Stops one routine of this component; an empty or finished handle is ignored.
  void StopRoutine(const RoutineHandle& handle);
  /// Stops every routine of this component.
  void StopAllRoutines();

  /// A message by method name with one text argument (the native bridge and SendMessage);
  /// return true when handled.
  virtual bool OnMessage(std::string_view method, const std::string& argument) {
    (void)method; (void)argument;
    return false;
  }

 protected:
  /// Tells the world that a setting this component keeps outside its transform changes how UI
  /// is laid out, drawn or hit (see World::UiVersion). Does nothing before it is attached.
  void NoteUiChange() const;
  /// Tells the world that what this component shows changed without changing UI structure (a
  /// label's text): only its own subtree needs drawing again. Does nothing before it is attached.
  void NoteUiMove() const;
  /// Set once by the UI base classes' constructors.
  void SetUiRole(UiRole role) { uiRole_ = role; }

  // Lifecycle moments, in the order the engine calls them.
  virtual void Awake() {}        ///< on creation, the first time the object is active
  virtual void OnEnable() {}     ///< each time it becomes active and enabled
  virtual void Start() {}        ///< once, before its first Update
  // The base versions of the three per-frame moments note that the type leaves them empty, and
  // the frame loop stops calling them on this component (overrides never call the base).
  virtual void Update() { skips_ |= kSkipsUpdate; }            ///< every frame
  virtual void LateUpdate() { skips_ |= kSkipsLateUpdate; }    ///< after every frame's updates, routines and tweens
  virtual void FixedUpdate() { skips_ |= kSkipsFixedUpdate; }  ///< every physics step, before the step
  virtual void OnDisable() {}    ///< each time it stops being active and enabled
  virtual void OnDestroy() {}    ///< once, when destroyed (only if Awake ran)
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }

 public:
  // Physics events, delivered after each physics step (see engine/physics). An exit caused by
  // destroying the other side comes after that destruction, in the frame's destruction phase:
  // `other` is then dead (IsAlive() false), still readable during the callback.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class World;
  friend class detail::HierarchyBuilder;
  friend class ComponentRegistry;

  /// Joins `go` (once, before anything else reads the component's object).
  void AttachTo(GameObject& go);

  // What the per-frame passes read comes first, next to the object's header: a pass over
  // hundreds of components then brings one cache line of each into the cache, not two.
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, which it keeps for life: read without the object
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;        // OnEnable has run and OnDisable not since
  bool destroyed_ = false;   // OnDestroy has run
  static constexpr uint8_t kSkipsUpdate = 1, kSkipsLateUpdate = 2, kSkipsFixedUpdate = 4;
  uint8_t skips_ = 0;  // per-frame moments the type does not override (see Update)
  UiRole uiRole_ = UiRole::None;
  int updateSlot_ = -1;      // index in the engine's update list
  int momentSlots_[3] = {-1, -1, -1};  // index in the world's list of each per-frame moment
  std::string typeName_;
};

}  // namespace engine
