/*
 * Moves, copies, clears, relayers and resets scene objects through their transforms. The
 * single-axis setters share one read-modify-write helper, and the shorter clone and clear forms
 * forward to the fuller ones. No state is kept between calls.
 */
#include "framework/utilities/transform_extensions.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/scene/template.h"

namespace Qarv::Vantle::Utilities {
namespace {
// `axis` indexes the vector: 0 is x, 1 is y, 2 is z. The whole position is written back because p
// is a copy.
engine::Vec3 SetAxis(engine::Transform& t, int axis, float value) {
  engine::Vec3 p = t.Position();
  p[axis] = value;
  t.SetPosition(p);
  return p;
}
}  // namespace

engine::Vec3 TransformExtensions::ChangeX(engine::Transform& trans, float x) { return SetAxis(trans, 0, x); }
engine::Vec3 TransformExtensions::ChangeY(engine::Transform& trans, float y) { return SetAxis(trans, 1, y); }
engine::Vec3 TransformExtensions::ChangeZ(engine::Transform& trans, float z) { return SetAxis(trans, 2, z); }

engine::Transform* TransformExtensions::CloneTransform(engine::Transform& transform, std::optional<engine::Vec3> newPosition,
                                                       std::optional<std::string> name) {
  return CloneTransform(transform, transform.Parent(), newPosition, std::move(name));
}

engine::Transform* TransformExtensions::CloneTransform(engine::Transform& transform, engine::Transform* newParent,
                                                       std::optional<engine::Vec3> newPosition, std::optional<std::string> name) {
  engine::GameObject* copy = engine::Instantiate(transform.gameObject(), newParent);
  if (!copy) return nullptr;
  // Set after the copy has its parent, so the world position holds wherever that parent stands.
  copy->transform().SetPosition(newPosition.value_or(engine::Vec3{0, 0, 0}));
  copy->SetName(name ? *name : transform.gameObject().Name());
  return &copy->transform();
}

void TransformExtensions::DestroyChildren(engine::Transform& parent) { DestroyChildren(parent, {}); }

void TransformExtensions::DestroyChildren(engine::Transform& parent, const std::vector<std::string>& ignoreArr) {
  // A copy of the list: destruction is deferred, but the list is not ours to walk while others edit it.
  std::vector<engine::Transform*> children = parent.Children();
  for (engine::Transform* child : children) {
    const std::string& n = child->gameObject().Name();
    // Only direct children are compared, so a matching name deeper down does not keep the child
    // above it.
    if (std::find(ignoreArr.begin(), ignoreArr.end(), n) != ignoreArr.end()) continue;
    engine::Destroy(child->gameObject());
  }
}

// Recurses depth first and includes `parent` itself, not just its children.
void TransformExtensions::SetAllChildrenLayer(engine::Transform& parent, int layer) {
  parent.gameObject().SetLayer(layer);
  for (engine::Transform* child : parent.Children()) SetAllChildrenLayer(*child, layer);
}

// Position is reset in world space but rotation and scale in local space, so under a parent that
// is itself moved, turned or scaled the object reaches the world origin yet still inherits the
// parent's rotation and scale.
void TransformExtensions::ResetTransformation(engine::Transform& trans) {
  trans.SetPosition({0, 0, 0});
  trans.SetLocalRotation(engine::Quat::Identity());
  trans.SetLocalScale({1, 1, 1});
}

}  // namespace Qarv::Vantle::Utilities
