#pragma once
// Event channels: an event is a data asset that several components share; a raiser calls Raise
// on it and every enabled listener component pointing at the same asset runs its response. One
// generic event and one generic listener, instantiated for six payload types.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/scene/asset.h"

namespace QarvVantle::GameEvents::Scripts::DataType {
/// The payload of events without data.
struct Void {};
}  // namespace QarvVantle::GameEvents::Scripts::DataType

namespace QarvVantle::GameEvents::Scripts::Listeners::Interface {
/// Something an event can call.
template <class T>
class IGameEventListener {
 public:
  virtual ~IGameEventListener() = default;
  /// Called by the event for each Raise.
  virtual void OnEventRaised(const T& item) = 0;
};
}  // namespace QarvVantle::GameEvents::Scripts::Listeners::Interface

namespace QarvVantle::GameEvents::Scripts::Events::Base {

/// A channel: a data asset whose registered listeners exist only while the program runs.
template <class T>
class BaseGameEvent : public engine::Asset {
 public:
  using Listener = Listeners::Interface::IGameEventListener<T>;

  /// Calls every registered listener, the last registered first. Walking from the end means a
  /// listener that unregisters itself (or one already called) during the call skips nobody.
  void Raise(const T& item) {
    for (size_t i = _eventListeners.size(); i-- > 0;) {
      if (i >= _eventListeners.size()) continue;  // several removed at once during the call
      _eventListeners[i]->OnEventRaised(item);
    }
  }
  /// Appends the listener unless it is registered already; null is ignored.
  void RegisterListener(Listener* listener) {
    if (listener && std::find(_eventListeners.begin(), _eventListeners.end(), listener) == _eventListeners.end())
      _eventListeners.push_back(listener);
  }
  /// Removes the listener; not an error if it was not registered.
  void UnregisterListener(Listener* listener) { std::erase(_eventListeners, listener); }

  /// Registered listeners in order of registration.
  std::vector<Listener*> _eventListeners;
};

}  // namespace QarvVantle::GameEvents::Scripts::Events::Base

namespace QarvVantle::GameEvents::Scripts::Listeners::Base {

/// A component that listens to event E while it is enabled and answers with response R, an
/// engine event taking a T (handlers are added to it in code).
template <class T, class E, class R>
class BaseGameEventListener : public engine::Component, public Interface::IGameEventListener<T> {
 public:
  /// The channel listened to.
  E* GameEvent() const { return gameEvent; }
  /// Replaces the channel; the registration does not move until the listener is disabled and
  /// enabled again.
  void SetGameEvent(E* e) { gameEvent = e; }
  /// The response handlers are bound to.
  R& UnityEventResponse() { return unityEventResponse; }

  /// Invokes the response with the item.
  void OnEventRaised(const T& item) override { unityEventResponse.Invoke(item); }

  void Fields(engine::FieldArchive& a) override {
    engine::Component::Fields(a);
    a("gameEvent", gameEvent);
  }

 protected:
  void OnEnable() override {
    registeredWith_ = gameEvent;
    if (registeredWith_) registeredWith_->RegisterListener(this);
  }
  // Unregisters from the event it registered with, so a channel changed in between never keeps
  // a pointer to a listener that is gone; a checked reference, since the event may go first.
  void OnDisable() override {
    if (registeredWith_) registeredWith_->UnregisterListener(this);
    registeredWith_ = nullptr;
  }
  void OnDestroy() override { OnDisable(); }

  E* gameEvent = nullptr;
  R unityEventResponse;

 private:
  engine::Ref<E> registeredWith_;
};

}  // namespace QarvVantle::GameEvents::Scripts::Listeners::Base

namespace QarvVantle::GameEvents::Scripts::Events {
using DataType::Void;
class FloatEvent : public Base::BaseGameEvent<float> {};
class IntEvent : public Base::BaseGameEvent<int32_t> {};
class StringEvent : public Base::BaseGameEvent<std::string> {};
/// The payload is a scene object's placement (its transform), by pointer; null is a valid payload.
class TransformEvent : public Base::BaseGameEvent<engine::Transform*> {};
class Vector3Event : public Base::BaseGameEvent<engine::Vec3> {};
class VoidEvent : public Base::BaseGameEvent<Void> {
 public:
  using Base::BaseGameEvent<Void>::Raise;
  /// Raise with an empty Void.
  void Raise() { Raise(Void{}); }
};
}  // namespace QarvVantle::GameEvents::Scripts::Events

namespace QarvVantle::GameEvents::Scripts::Listeners {
using namespace Events;
class FloatListener : public Base::BaseGameEventListener<float, FloatEvent, engine::Event<float>> {};
class IntListener : public Base::BaseGameEventListener<int32_t, IntEvent, engine::Event<int32_t>> {};
class StringListener : public Base::BaseGameEventListener<std::string, StringEvent, engine::Event<std::string>> {};
class TransformListener : public Base::BaseGameEventListener<engine::Transform*, TransformEvent, engine::Event<engine::Transform*>> {};
class Vector3Listener : public Base::BaseGameEventListener<engine::Vec3, Vector3Event, engine::Event<engine::Vec3>> {};
class VoidListener : public Base::BaseGameEventListener<DataType::Void, VoidEvent, engine::Event<DataType::Void>> {};
}  // namespace QarvVantle::GameEvents::Scripts::Listeners
