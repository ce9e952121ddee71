#pragma once
// Base of every manager component: a lazy, lock-protected lookup of the one component of a type
// that the loaded scenes hold.

#include <mutex>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

/// Derive a manager as `class UIManager : public Singleton<UIManager>`.
template <class T>
class Singleton : public engine::Component {
 public:
  /// The first active T of the loaded scenes, kept until it is destroyed (a destroyed one counts
  /// as absent and is looked up again); nullptr when there is none. Never creates a component.
  static T* Instance() {
    std::lock_guard<std::mutex> hold(Lock());
    if (!_instance) _instance = engine::FindObjectOfType<T>();
    return _instance.Get();
  }

 private:
  // Created on first use of the type; the lookup is the only thing it guards.
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static inline engine::Ref<T> _instance;
};
