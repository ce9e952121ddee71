#pragma once
// Component types by name, so that scene files can create them and copies can be made.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  /// Registers T under `name` (as written in scene files). Registering again replaces.
  template <class T>
  void Add(const std::string& name) {
    Factory f = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    factories_[name] = f;
    names_[std::type_index(typeid(T))] = name;
  }
  /// A new component of the named type, or nullptr when the name is unknown.
  std::unique_ptr<Component> Create(const std::string& name) const;
  /// The registered name of a component's dynamic type, or "" when unregistered.
  std::string NameOf(const Component& c) const;
  bool Has(const std::string& name) const { return factories_.count(name) != 0; }

 private:
  std::unordered_map<std::string, Factory> factories_;
  std::unordered_map<std::type_index, std::string> names_;
};

}  // namespace engine
