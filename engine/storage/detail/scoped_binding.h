#pragma once

// Internal: no compatibility promise.

namespace engine::detail {

/// Binds a target to a static facade for the guard's lifetime, then restores the binding
/// it replaced, so guards nest (a test inside a running engine, say).
template <class Facade, class Target>
class ScopedBinding {
 public:
  explicit ScopedBinding(Target& target) noexcept : previous_(Facade::Bound()) { Facade::Bind(&target); }
  ~ScopedBinding() { Facade::Bind(previous_); }
  ScopedBinding(const ScopedBinding&) = delete;
  ScopedBinding& operator=(const ScopedBinding&) = delete;

 private:
  Target* previous_;
};

}  // namespace engine::detail
