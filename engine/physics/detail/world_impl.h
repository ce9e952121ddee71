#pragma once
// Internals of the physics world: the Bullet objects behind colliders and bodies, the touching-pair
// tracker and the event queue. No compatibility promise; include only from engine/physics.
//
// [SECTION] Bullet object ownership
//   Every Bullet collision object's user pointer is a Host: the colliders it stands for, by compound
//   child index, and the body it belongs to. A body (Rigidbody) owns one btRigidBody whose shape is
//   its one solid collider's shape (when that collider sits at the body's origin) or a compound of
//   all its solid colliders. Static colliders and every trigger collider own a collision object of
//   their own; triggers of a body follow the body. Shapes belong to their collider's state.
// [SECTION] Events
//   After each step the touching collider pairs are read from Bullet's contact manifolds (one entry
//   per collider pair however many manifolds Bullet holds), and a body collider that moved further
//   than its own size is swept, so that it cannot skip a trigger. The set is diffed against the
//   previous step's; begins and ends become events, delivered once the step is over.
// [SECTION] Bounds
//   Bullet refreshes the bounds of every awake object at each step, and a query between steps
//   needs them current too. An object whose pose only this world writes (kinematic bodies, own
//   objects) carries in its user index 2 the serial of the sync its bounds were computed at, or 0
//   once its pose or shape changed since; DynamicsWorld::updateAabbs passes over such objects.

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/slab.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics::detail {

struct BodyState;
struct ColliderState;

/// What a Bullet collision object stands for (its user pointer).
struct Host {
  BodyState* body = nullptr;            ///< null for a static collider
  std::vector<ColliderState*> parts;    ///< by compound child index; one entry for a plain shape
  bool trigger = false;                 ///< a trigger volume's own object
  /// The collider of a compound child index (or of a plain shape for -1); nullptr when empty.
  ColliderState* Part(int index) const {
    if (parts.empty()) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= parts.size()) return parts[0];
    return parts[static_cast<size_t>(index)];
  }
};

/// A collider's shape after world scaling: when it changes, the Bullet shape is rebuilt.
struct ScaledShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  float a = 0, b = 0, c = 0;  // box half extents; sphere radius; capsule radius, half cylinder, axis
  bool operator==(const ScaledShape&) const = default;
};

class WorldImpl;

/// Bullet's world with a bounds refresh that skips work whose result is already in place.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  /// Refreshes the bounds of awake objects. Within a step, an object refreshed in the sync just
  /// before it is passed over, and one with current bounds is only handed to the broadphase again
  /// (which keeps it among the moving proxies, as a full refresh would); between steps, objects
  /// with current bounds are passed over, since the next step hands them over anyway.
  void updateAabbs() override;
  /// Bodies here have no motion states: there is nothing to hand back to them.
  void synchronizeMotionStates() override {}
  /// Serial of the current sync (never 0).
  int serial = 1;
  /// True while the step runs: updateAabbs keeps the broadphase's staging as Bullet's own would.
  bool inStep = false;

 protected:
  // Bullet's per-body passes over every non-static body, given only the bodies they have work
  // for (kinematic bodies only get their hit fraction reset to 1, which it already is).
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  /// Gathers into movers_ the non-static bodies that are not kinematic or whose hit fraction is
  /// not 1, in order.
  btAlignedObjectArray<btRigidBody*>& GatherMovers();
  btAlignedObjectArray<btRigidBody*> movers_;
  int moversOf_ = -1;  ///< body count movers_ was gathered at; -1 once its step's integration used it
};

/// Marks the bounds of `o` as no longer matching its pose or shape.
inline void StaleBounds(btCollisionObject& o) { o.setUserIndex2(0); }

// The states below are laid out for the passes over them: what every sync, step and write-back
// reads of a state that did not change comes first, within its first cache line (they start on
// one), so that a scene of hundreds of moving bodies brings one or two lines of each state into
// the cache per step instead of the whole state.

struct alignas(64) ColliderState {
  // Read by every pass.
  Transform* transform = nullptr;        ///< the collider's (a component's transform never changes)
  GameObject* gameObject = nullptr;
  BodyState* body = nullptr;             ///< owning body, or null when static
  uint64_t signature = 0;                ///< ChainSignature up to the owning body (or the root)
  uint64_t syncSignature = 0;            ///< the same, computed at the start of the current sync
  Vec3 placedScale{};                    ///< world scale the shape and local pose were computed for
  int layer = 0;
  bool trigger = false;
  bool dirty = true;                     ///< shape, centre or trigger flag changed
  bool refilter = false;                 ///< layer or trigger flag changed: re-add the own object
  bool placed = false;                   ///< local pose and shape computed at least once
  bool objectInWorld = false;
  bool layerRead = false;                ///< `layer` was read from the object at least once

  WorldImpl* world = nullptr;
  Collider* collider = nullptr;
  uint32_t id = 0;                       ///< never reused; pair keys are made of ids
  size_t slot = 0;                       ///< index in WorldImpl::colliders_
  ScaledShape scaled;
  std::unique_ptr<btConvexShape> shape;
  float minExtent = 0;                   ///< smallest world extent of the shape (metres)
  int childIndex = -1;                   ///< in the body's compound; -1 when the body uses the shape directly
  btTransform local = btTransform::getIdentity();  ///< pose relative to the body; world pose when static
  // Own collision object: static colliders and triggers of bodies.
  std::unique_ptr<btCollisionObject> object;
  Host host;
};

struct alignas(64) BodyState {
  // Read by every pass.
  Transform* transform = nullptr;
  Slab<btRigidBody>::Ptr body;
  uint64_t signature = 0;                      ///< ChainSignature of the body's transform
  std::vector<ColliderState*> members;         ///< every collider that belongs to it
  bool inWorld = false;
  bool topologyDirty = true;                   ///< members, their shapes or local poses changed
  bool propsDirty = true;                      ///< mass, damping, gravity or constraints changed
  bool kinematic = false;                      ///< the component's flag, kept here for the per-step passes
  bool placed = false;
  bool movedByTarget = false;                  ///< this step's pose came from MovePosition/MoveRotation
  bool teleported = true;                      ///< moved by code since the last step (no sweep)
  bool hasLastDetect = false;
  // Written by every step.
  float dampingStep = -1;                      ///< step the damping factors were computed for
  uint8_t lastSlot = 0;
  bool sweepThisStep = false;
  bool activeAtStep = false;                   ///< awake when the step began (poses to write back)
  bool hasMovePosition = false;                ///< movePosition holds a target for the next step
  bool hasMoveRotation = false;                ///< moveRotation holds one
  btVector3 stepVelocity{0, 0, 0};             ///< velocity at the start of the step (dynamic)
  WorldImpl* world = nullptr;
  Rigidbody* rb = nullptr;
  size_t slot = 0;
  bool builtKinematic = false;
  bool everBuilt = false;
  // Poses at this step's detection (LastDetect) and the one before (PrevDetect), in turns, so
  // that a step writes one pose (one cache line) instead of moving both.
  alignas(64) btTransform detect[2] = {btTransform::getIdentity(), btTransform::getIdentity()};
  const btTransform& LastDetect() const { return detect[lastSlot]; }
  const btTransform& PrevDetect() const { return detect[lastSlot ^ 1]; }

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> emptyShape;  ///< shape of a body without solid colliders
  Host host;
  // MovePosition/MoveRotation targets, read only when their flags (above) are set.
  btVector3 movePosition{0, 0, 0};
  btQuaternion moveRotation = btQuaternion::getIdentity();
  void SetMovePosition(const btVector3& p) {
    movePosition = p;
    hasMovePosition = true;
  }
  void SetMoveRotation(const btQuaternion& q) {
    moveRotation = q;
    hasMoveRotation = true;
  }
};

/// Both sides of an event, held weakly: a callback may destroy anything.
struct EventSide {
  Ref<Collider> collider;
  Ref<Rigidbody> body;
  Vec3 velocity{};
};

struct RawContact {
  Vec3 pointA, pointB, normalOnB;  // normalOnB points from B towards A
  float distance = 0;
};

struct PendingEvent {
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  Kind kind = Kind::TriggerEnter;
  EventSide a, b;
  // The contact points of a begin, a range of WorldImpl::contacts_ (valid during this step's
  // delivery; ends carry none, so held exits never point into it).
  uint32_t contactsBegin = 0, contactsCount = 0;
};

/// A collider pair touching at the last step; a < b by id.
struct TouchingPair {
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  bool trigger = false;
  uint64_t seen = 0;   ///< step index it was last found touching
  uint64_t born = 0;   ///< step index it began
};

class WorldImpl {
 public:
  explicit WorldImpl(const PhysicsSettings& settings);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  // Components.
  void Attach(Collider& c);
  void Detach(Collider& c);
  void Attach(Rigidbody& rb);
  void Detach(Rigidbody& rb);
  void BodyChanged(BodyState& b, bool kinematicChanged);
  void Forget(Object& obj);
  /// Delivers the exits Forget held back (after the destruction sweep).
  void DeliverHeld();
  bool HoldsExits() const { return !held_.empty(); }

  // Frame.
  void Step(float dt);
  /// Brings Bullet in line with the scene: structure, shapes, layers and moved transforms; passes
  /// over nothing when none of them changed since the last sync or step.
  void Sync();
  /// Records a change of a collider's shape, offset or trigger flag.
  void ColliderChanged(ColliderState& s) {
    s.dirty = true;
    ++changes_;
  }

  // Settings.
  Vec3 Gravity() const { return gravity_; }
  void SetGravity(Vec3 g);
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  uint32_t LayerMask(int layer) const;
  bool QueriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }

  // Queries.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, bool hitTriggers);

  // Diagnostics for tests and benchmarks.
  int ManifoldCount() const;
  size_t TouchingPairCount() const { return pairs_.size(); }

  // Bodies (for Rigidbody's accessors).
  void ApplyVelocity(BodyState& b, Vec3 v);
  void ApplyAngularVelocity(BodyState& b, Vec3 radiansPerSecond);
  void ApplyForce(BodyState& b, Vec3 f, ForceMode mode);

 private:
  // Structure.
  BodyState* FindOwner(const Collider& c) const;
  void SetOwner(ColliderState& s, BodyState* owner);
  void RemoveOwnObject(ColliderState& s);
  void AddOwnObject(ColliderState& s);
  void RemoveBodyFromWorld(BodyState& b);
  void RebuildBody(BodyState& b);
  /// Sets a built body's flags, mass and sleeping for its kinematic flag, in place.
  void ApplyKind(BodyState& b, bool switched);
  void ApplyBodyProperties(BodyState& b, float dt);
  void WakeAround(const btVector3& min, const btVector3& max);
  int PlaceCollider(ColliderState& s, const btTransform* bodyPose);
  void PlaceOwnObject(ColliderState& s, const btTransform& pose);
  void SyncBody(BodyState& b, bool forStep);
  /// Whether a member whose own chain up to its body is unchanged keeps its shape and local pose
  /// when the body moves: same world scale, and only uniform scales from it up to the root (a
  /// non-uniform scale above a turning body would shear what lies below it).
  static bool KeepsPlacement(const ColliderState& m);
  /// Recomputes the bounds of `o` (in the world) and marks them current for this sync.
  void RefreshBounds(btCollisionObject& o);
  void SyncStatic(ColliderState& s);
  /// ChainSignature-like signature of a static collider's transform and all its parents; the
  /// parents' part is kept for the next collider with the same parent (scenery shares parents).
  uint64_t StaticSignature(const Transform& t);
  void SyncInternal(bool forStep);
  uint32_t Group(int layer) const { return 1u << layer; }

  // Events.
  void EndPairsOf(ColliderState& s);
  void CollectTouching(std::vector<PendingEvent>& events);
  void SweepMovers(std::vector<std::pair<ColliderState*, ColliderState*>>& passThrough);
  EventSide SideOf(ColliderState& s) const;
  void Deliver(std::vector<PendingEvent>& events);
  /// Calls `call` on every enabled component of `go`; an exception is logged and the others go on.
  template <class F>
  void NotifyObject(GameObject& go, const char* what, F&& call);
  /// Delivers to one side (both the collider's object and its body's object).
  /// `gone` is the other side's collider when it was destroyed (dead, its memory kept until the sweep ends).
  void DeliverSide(PendingEvent& e, bool toA, Collider* gone = nullptr);
  /// Holds back the survivor's side of an event whose other side `dying` is being destroyed.
  void HoldForSurvivor(const PendingEvent& e, Collider& dying);
  void WriteBack();

  static uint64_t Key(const ColliderState& a, const ColliderState& b) {
    uint32_t lo = a.id < b.id ? a.id : b.id, hi = a.id < b.id ? b.id : a.id;
    return (static_cast<uint64_t>(lo) << 32) | hi;
  }

  // Declared in construction order; destroyed in reverse (the world before what it uses).
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<DynamicsWorld> world_;

  // Colliders' and bodies' states and the bodies' Bullet objects, each kind side by side in memory
  // in the order they came (the order every sync and step passes over them). Declared before the
  // lists that own what they hold.
  Slab<btRigidBody> rigidBodies_;
  Slab<BodyState> bodyStates_;
  Slab<ColliderState> colliderStates_;
  std::vector<Slab<ColliderState>::Ptr> colliders_;
  std::vector<Slab<BodyState>::Ptr> bodies_;
  uint32_t nextId_ = 1;
  // StaticSignature's last parent and its chain signature; valid within one pass over the colliders.
  bool parentKept_ = false;
  const Transform* keptParent_ = nullptr;
  uint64_t keptParentSignature_ = 0;
  bool membershipDirty_ = false;
  uint64_t layersAt_ = ~uint64_t{0};  ///< the world's LayerVersion at the last sync (~0: none)
  bool filtersDirty_ = false;
  bool aabbsStale_ = false;
  // What a sync follows: the scene's poses and layers, its structure and this world's own changes
  // (colliders and bodies added, removed and changed, the layer matrix), as of the last sync.
  struct SyncedAt {
    uint64_t poses = 0, structure = 0, changes = 0;
    bool operator==(const SyncedAt&) const = default;
  };
  SyncedAt Now() const;
  uint64_t changes_ = 1;  // never equal to a fresh SyncedAt: the first sync always runs
  SyncedAt synced_;
  float lastStep_ = 0.02f;

  Vec3 gravity_;
  std::array<uint32_t, kLayerCount> masks_;
  bool queriesHitTriggers_ = true;

  uint64_t step_ = 0;
  // Pair nodes come from a pool that keeps freed nodes: pairs begin and end all the time, and a
  // steady step must not allocate. Declared before the map, which returns its nodes to it.
  std::pmr::unsynchronized_pool_resource pairNodes_;
  std::pmr::unordered_map<uint64_t, TouchingPair> pairs_{&pairNodes_};
  std::vector<PendingEvent> pendingExits_;  ///< pairs ended by switching off, delivered at the next step
  std::vector<std::unique_ptr<btCollisionShape>> retired_;  ///< shapes Bullet may still point at until the next sync
  // The events being delivered, so that destroying a collider mid-delivery can settle its events.
  std::vector<PendingEvent>* delivering_ = nullptr;
  // Survivors' exits of colliders destroyed in a sweep, delivered after it: user code must not
  // run while a hierarchy is half torn down.
  struct HeldExit {
    PendingEvent event;
    bool toA = true;
    Collider* gone = nullptr;  // the destroyed side; its memory outlives the delivery
  };
  std::vector<HeldExit> held_;
  size_t deliveringIndex_ = 0;
  // Scratch reused every step, so that a steady step allocates nothing once they have grown.
  std::vector<uint64_t> newPairs_;
  std::vector<std::pair<uint64_t, const btPersistentManifold*>> newManifolds_;
  std::vector<uint64_t> ended_;
  std::vector<PendingEvent> events_;               ///< this step's events (a step is never re-entered)
  std::vector<RawContact> contacts_;               ///< contact points of this step's begins
  std::vector<std::pair<ColliderState*, ColliderState*>> through_;  ///< pass-throughs of this step
  std::vector<ColliderState*> sweepHits_;
  std::vector<ColliderState*> solids_;             ///< RebuildBody's solid members
  std::vector<ColliderState*> leaving_;            ///< members of a body being detached
  std::vector<ColliderState*> statics_;            ///< this sync's static colliders, in collider order
  // Components being notified; a nested notification works on the tail it appends.
  std::vector<Ref<Component>> notifyScratch_;
  // Contact points handed to callbacks; taken out while in use, so a nested delivery makes its own.
  std::vector<ContactPoint> contactPoints_;
};

}  // namespace engine::physics::detail
