#pragma once
// Base of every engine object (scene objects, components, transforms, assets) and the
// weak reference type that reads as empty once its object is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

template <class T>
class Ref;

namespace detail {
/// Shared between an object and every reference to it; cleared when the object dies.
struct Liveness {
  Object* object = nullptr;
};
/// The liveness block of `obj`, for engine code that keeps its own checked references.
const std::shared_ptr<Liveness>& LivenessOf(const Object& obj);
}  // namespace detail

/// Identity, name and liveness shared by all engine objects. Not copyable.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique per process, never reused.
  uint64_t InstanceId() const { return id_; }
  /// False once the object is destroyed (or marked for destruction and then destroyed).
  bool IsAlive() const { return liveness_->object != nullptr; }

 protected:
  /// Marks the object dead for every reference; called by the engine when destroying.
  void MarkDead() { liveness_->object = nullptr; }
  friend class GameObject;
  friend class Engine;
  friend const std::shared_ptr<detail::Liveness>& detail::LivenessOf(const Object& obj);

 private:
  uint64_t id_;
  std::shared_ptr<detail::Liveness> liveness_;
};

namespace detail {
inline const std::shared_ptr<Liveness>& LivenessOf(const Object& obj) { return obj.liveness_; }
}  // namespace detail

/// A reference to an engine object that compares equal to nullptr once the object is
/// destroyed. Cheap to copy; never keeps the object alive. The engine keeps every reference
/// that can outlive its object in this form: liveness is read from the shared block, never
/// from the object's memory.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { Reset(o.Get()); }

  /// The object, or nullptr when unset or destroyed.
  T* Get() const { return (block_ && block_->object) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }
  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p) block_ = detail::LivenessOf(*p); else block_.reset();
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Liveness> block_;
};

}  // namespace engine
