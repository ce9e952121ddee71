/*
 * Passes a component's requests on to whoever holds the matching state: enabling and UI notes go
 * to its object's world, routines to the engine's scheduler with the component as their owner.
 * Before AttachTo() there is no world to tell, so SetEnabled() just sets the flag.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

void Component::AttachTo(GameObject& go) {
  gameObject_ = &go;
  transform_ = &go.transform();
}

void Component::NoteUiChange() const {
  if (gameObject_) gameObject_->world().NoteUiChange();
}

void Component::NoteUiMove() const {
  if (gameObject_) gameObject_->world().NoteUiMove(gameObject_->transform());
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (!gameObject_) { enabled_ = enabled; return; }
  gameObject_->world().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!IsActiveAndEnabled()) {
    Log::Error("Routine not started: component " + typeName_ + " on '" + (gameObject_ ? gameObject_->Name() : std::string("?")) +
               "' is inactive");
    return {};
  }
  return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  // The owner test leaves a routine of another component running when its handle is passed here.
  if (handle.State() && handle.State()->owner.Get() == this) Engine::Current().Routines().Stop(handle.State());
}

void Component::StopAllRoutines() {
  // Without an engine there is no scheduler to ask, and Current() would throw.
  if (Engine* e = Engine::TryCurrent()) e->Routines().StopAll(*this);
}

}  // namespace engine
