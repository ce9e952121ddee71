/*
 * Puts a lazily built WorldImpl behind PhysicsWorld and gives the static Physics calls a world to
 * forward to. PhysicsWorld's settings, queries and steps go through Impl(), which builds the
 * implementation on first need, while the destruction hooks test impl_ directly and so leave an
 * unused world unbuilt. In the facade, getters answer from the project's settings when no world is
 * found; setters create the world through Ensure and do nothing without an engine.
 */
#include "engine/physics/physics.h"

#include "engine/core/game_object.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

constexpr const char* kSettingsAsset = "PhysicsSettings";

// The project's settings when present; a missing asset is not an error (everything collides).
const PhysicsSettings* ProjectSettings() {
  Resources* r = Resources::CurrentOrNull();
  if (!r) return nullptr;
  // Probes before loading: Load is reached only if the asset is already known under its name or
  // its .json text can be read. When both fail, nullptr tells the callers to use their defaults.
  if (!r->Find(kSettingsAsset) && !r->ReadText(std::string(kSettingsAsset) + ".json")) return nullptr;
  return Resources::Load<PhysicsSettings>(kSettingsAsset);
}

// What the static facade answers when no world runs yet: the project's settings or the defaults.
struct SettingsView {
  Vec3 gravity{0, -9.81f, 0};
  // Has no initialiser, so a SettingsView is usable only after CurrentSettings has filled it.
  std::array<uint32_t, kLayerCount> masks;
  bool queriesHitTriggers = true;
};

// Starts with every mask bit set and then overwrites all three values if settings exist. The
// lookup runs again on each call, as nothing is kept here.
SettingsView CurrentSettings() {
  SettingsView v;
  v.masks.fill(~0u);
  if (const PhysicsSettings* s = ProjectSettings()) {
    v.gravity = s->gravity;
    v.masks = s->CollisionMasks();
    v.queriesHitTriggers = s->queriesHitTriggers;
  }
  return v;
}

// Settings passed in win over the project's, and those win over a default-constructed
// PhysicsSettings.
std::unique_ptr<physics::detail::WorldImpl> MakeWorld(const PhysicsSettings* settings) {
  if (!settings) settings = ProjectSettings();
  if (settings) return std::make_unique<physics::detail::WorldImpl>(*settings);
  // This local dies on return, so WorldImpl has to copy what it needs from the reference.
  PhysicsSettings defaults;
  return std::make_unique<physics::detail::WorldImpl>(defaults);
}

}  // namespace

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(const PhysicsSettings* settings) {
  // Settings handed over are copied now. The project's are read when the world is first used (at
  // the first step at the latest), so that installing physics at launch makes no Bullet world
  // before the first frame.
  if (settings) impl_ = MakeWorld(settings);
}

// Const but able to build: impl_ is mutable so that a plain getter such as Gravity() can be the
// first use. The project's settings are read at that moment, not when the subsystem was added.
physics::detail::WorldImpl& PhysicsWorld::Impl() const {
  if (!impl_) impl_ = MakeWorld(nullptr);
  return *impl_;
}

// Defined here because the header only forward-declares WorldImpl, and unique_ptr needs the
// complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSubsystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Ensure(Engine& engine) {
  // Looking first keeps it to one world per engine, however often this is called.
  if (PhysicsWorld* w = engine.GetSubsystem<PhysicsWorld>()) return *w;
  return engine.AddSubsystem<PhysicsWorld>();
}

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) { Impl().Step(fixedDeltaTime); }
void PhysicsWorld::OnObjectDestroyed(Object& obj) {
  // With no implementation there are no touches to end, and destroying an object should not be
  // what builds one.
  if (impl_) impl_->Forget(obj);
}
void PhysicsWorld::OnDestructionSettled() {
  if (impl_) impl_->DeliverHeld();
}
// Answers false for an unbuilt world, which cannot be holding any exits.
bool PhysicsWorld::HoldsSettledCallbacks() const { return impl_ && impl_->HoldsExits(); }
Vec3 PhysicsWorld::Gravity() const { return Impl().Gravity(); }
void PhysicsWorld::SetGravity(Vec3 gravity) { Impl().SetGravity(gravity); }
bool PhysicsWorld::LayersCollide(int a, int b) const { return Impl().LayersCollide(a, b); }
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) { Impl().SetLayersCollide(a, b, collide); }
uint32_t PhysicsWorld::LayerCollisionMask(int layer) const { return Impl().LayerMask(layer); }
bool PhysicsWorld::QueriesHitTriggers() const { return Impl().QueriesHitTriggers(); }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { Impl().SetQueriesHitTriggers(hit); }
void PhysicsWorld::SyncTransforms() { Impl().Sync(); }
int PhysicsWorld::ManifoldCount() const { return Impl().ManifoldCount(); }
size_t PhysicsWorld::TouchingPairCount() const { return Impl().TouchingPairCount(); }

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // The three-way choice becomes a plain bool here, so the implementation never sees UseGlobal.
  // Ignore gives false even when the world's default is true.
  bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? Impl().QueriesHitTriggers()
                                                                    : triggers == QueryTriggerInteraction::Collide;
  return Impl().Raycast(ray, hit, maxDistance, static_cast<uint32_t>(layerMask), hitTriggers);
}

// ---- installation ----

PhysicsWorld& physics::Install(Engine& engine) {
  engine.Registry().Add<Rigidbody>("Rigidbody");
  engine.Registry().Add<BoxCollider>("BoxCollider");
  engine.Registry().Add<SphereCollider>("SphereCollider");
  engine.Registry().Add<CapsuleCollider>("CapsuleCollider");
  return PhysicsWorld::Ensure(engine);
}

// ---- static facade ----

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) {
    // Clears the result so that a caller reusing one RaycastHit does not see the previous hit.
    hit = RaycastHit{};
    return false;
  }
  return w->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // Ray normalises the direction, which keeps maxDistance in metres: (0, 0, 5) becomes (0, 0, 1)
  // and does not stretch the reach fivefold.
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

Vec3 Physics::Gravity() {
  // If the world exists but is still unbuilt, this read builds it.
  if (PhysicsWorld* w = PhysicsWorld::Find()) return w->Gravity();
  return CurrentSettings().gravity;
}

void Physics::SetGravity(Vec3 gravity) {
  if (Engine* e = Engine::TryCurrent()) PhysicsWorld::Ensure(*e).SetGravity(gravity);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // Guards the array index and the shift below. It also keeps the answer false with a world
  // running: LayersCollide gives false for such layers, which the negation would turn into true.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  if (PhysicsWorld* w = PhysicsWorld::Find()) return !w->LayersCollide(a, b);
  // With the pair [6, 7] ignored, bit 7 of masks[6] is 0; shifting right by 7 and masking leaves
  // 0, so the result is true.
  return !((CurrentSettings().masks[static_cast<size_t>(a)] >> b) & 1u);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The flag is inverted because the world stores which layers collide, not which are ignored.
  if (Engine* e = Engine::TryCurrent()) PhysicsWorld::Ensure(*e).SetLayersCollide(a, b, !ignore);
}

int Physics::GetLayerCollisionMask(int layer) {
  if (layer < 0 || layer >= kLayerCount) return 0;
  if (PhysicsWorld* w = PhysicsWorld::Find()) return static_cast<int>(w->LayerCollisionMask(layer));
  return static_cast<int>(CurrentSettings().masks[static_cast<size_t>(layer)]);
}

bool Physics::QueriesHitTriggers() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) return w->QueriesHitTriggers();
  return CurrentSettings().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (Engine* e = Engine::TryCurrent()) PhysicsWorld::Ensure(*e).SetQueriesHitTriggers(hit);
}

void Physics::SyncTransforms() {
  // Does not create a world, since without one there is nothing to bring up to date.
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

// ---- result types ----

Transform* RaycastHit::transform() const {
  // The body comes first so that a hit on a child collider reports the object that moves as a
  // whole.
  if (rigidbody) return &rigidbody->transform();
  return collider ? &collider->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
  Transform* t = transform();
  return t ? &t->gameObject() : nullptr;
}

GameObject* Collision::gameObject() const {
  if (rigidbody) return &rigidbody->gameObject();
  return collider ? &collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  // Goes through gameObject() so that both accessors agree on body before collider.
  GameObject* g = gameObject();
  return g ? &g->transform() : nullptr;
}

}  // namespace engine
