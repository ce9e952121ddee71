#pragma once
// Templates: a reusable object hierarchy kept as its authored JSON and built on demand.

#include <string>

#include "engine/scene/asset.h"

namespace engine {

class GameObject;
class Transform;

/// A template asset (a file under assets/resources/ or assets/templates/ whose root is an object).
class Template : public Asset {
 public:
  /// The authored object hierarchy.
  const Json& Root() const { return root_; }
  void SetRoot(Json root) { root_ = std::move(root); }
  void Fields(FieldArchive& a) override;

 private:
  Json root_;
};

/// Builds a copy of `tmpl` under `parent` (nullptr: the active scene's root). Creation and
/// enable callbacks of the copy run before this returns. nullptr (with an error logged) when
/// the template is broken.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
/// Copies an existing object hierarchy; references inside the copy point into the copy, and
/// references to outside objects are kept.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// Typed form: copies the component's object and returns the copy's component of the same type.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  GameObject* go = Instantiate(component.gameObject(), parent);
  return go ? go->template GetComponent<T>() : nullptr;
}

}  // namespace engine
