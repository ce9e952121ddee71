/*
 * Implements the parts of a scene object that reach beyond its own fields. Activity and scene
 * membership are worked out on demand by walking the transform parents, so nothing cached here can
 * go stale when a parent changes. The setters skip values that change nothing and otherwise pass
 * the change on to the world.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, bool rect)
    : world_(&world),
      transform_(rect ? std::make_unique<RectTransform>(*this) : std::make_unique<Transform>(*this)),
      name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
  const Transform* t = transform_.get();
  for (; t; t = t->Parent()) {
    const GameObject& g = t->gameObject();
    // A dormant ancestor makes its whole subtree inactive, even with every active flag on.
    if (!g.activeSelf_ || g.dormant_) return false;
  }
  return true;
}

void GameObject::SetLayer(int layer) {
  const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  // Compared after clamping: asking for 40 on an object already at 31 notifies nobody.
  if (clamped == layer_) return;
  layer_ = clamped;
  world_->NotePoseChange();
  world_->NoteLayerChange();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  world_->SetObjectActive(*this, active);
}

// Finds that look for a tag (the main camera) remember their answer while the structure stays.
void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  ++world_->structureVersion_;
}

SceneData* GameObject::Scene() const {
  const Transform* t = transform_.get();
  while (t->Parent()) t = t->Parent();
  return t->gameObject().scene_;
}

void GameObject::Attach(std::unique_ptr<Component> c) { world_->AttachComponent(*this, std::move(c)); }

bool GameObject::SendMessage(std::string_view method, const std::string& argument) {
  bool handled = false;
  // Copy: a handler may add components.
  std::vector<Component*> list;
  for (auto& c : components_) list.push_back(c.get());
  for (Component* c : list) {
    // An earlier handler may have destroyed this component.
    if (!c->IsAlive()) continue;
    // A handler that throws is logged, and the remaining components still get the message.
    Guarded(std::string("message ") + std::string(method), [&] {
      if (c->OnMessage(method, argument)) handled = true;
    });
  }
  return handled;
}

}  // namespace engine
