/*
 * Creates components from their registered names and finds the name for a component's dynamic
 * type, using the two maps that Add() fills.
 */
#include "engine/core/component_registry.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  auto c = it->second();
  c->typeName_ = name;
  return c;
}

std::string ComponentRegistry::NameOf(const Component& c) const {
  auto it = names_.find(std::type_index(typeid(c)));
  return it == names_.end() ? std::string() : it->second;
}

}  // namespace engine
