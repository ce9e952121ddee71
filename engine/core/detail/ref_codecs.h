#pragma once
// Field codecs for references: Ref<T> to scene objects, components and transforms (by id within
// a file or copy), and T* to assets (by name). Included by field_archive.h.

#include <typeinfo>

#include "engine/core/game_object.h"

namespace engine {

class Asset;

namespace detail {
template <class T>
T* AdaptRef(Object* o) {
  if (!o) return nullptr;
  if (auto* t = dynamic_cast<T*>(o)) return t;
  // A reference to a scene object stands for its transform or its component of the wanted type;
  // a reference to a component or transform stands for its object's.
  GameObject* go = dynamic_cast<GameObject*>(o);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
    else if (auto* tr = dynamic_cast<Transform*>(o)) go = &tr->gameObject();
  }
  if (!go) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    return go;
  } else if constexpr (std::is_base_of_v<Transform, T>) {
    return dynamic_cast<T*>(&go->transform());
  } else if constexpr (std::is_base_of_v<Component, T>) {
    return go->GetComponent<T>();
  } else {
    return nullptr;
  }
}
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, FieldArchive& a) {
    if (j.is_null()) { v = nullptr; return; }
    if (!a.Resolver()) throw FieldError("references need a scene");
    Object* o = a.Resolver()->ResolveObject(j);
    T* t = detail::AdaptRef<T>(o);
    if (o && !t) throw FieldError(std::string("reference is not a ") + typeid(T).name());
    v = t;
  }
  static Json Write(const Ref<T>& v, FieldArchive& a) {
    if (!v || !a.Resolver()) return nullptr;
    return a.Resolver()->EncodeObject(v.Get());
  }
};

/// Assets referenced by name: `Material* material;` authored as "Materials/Red".
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(const Json& j, T*& v, FieldArchive& a) {
    if (j.is_null()) { v = nullptr; return; }
    if (!a.Resolver()) throw FieldError("asset references need a resolver");
    Asset* asset = a.Resolver()->ResolveAsset(j, typeid(T).name(), [] { return std::unique_ptr<Asset>(std::make_unique<T>()); });
    T* t = dynamic_cast<T*>(asset);
    if (asset && !t) throw FieldError(std::string("asset is not a ") + typeid(T).name());
    v = t;
  }
  static Json Write(T* const& v, FieldArchive& a) {
    if (!v || !a.Resolver()) return nullptr;
    return a.Resolver()->EncodeAsset(v);
  }
};

}  // namespace engine
