/*
 * Ties each utility component type to the plain string under which the registry knows it. The
 * caller passes in the registry, and one call adds pooling, timer, camera, billboard,
 * event-listener and sample components. Nothing is created here: the template argument supplies
 * the type and the literal supplies its key.
 */
#include "framework/utilities/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/utilities/billboard_ui.h"
#include "framework/utilities/camera_manager.h"
#include "framework/utilities/camera_shake.h"
#include "framework/utilities/camera_switch_probe.h"
#include "framework/utilities/game_event_sample.h"
#include "framework/utilities/game_events.h"
#include "framework/utilities/object_pooler.h"
#include "framework/utilities/object_pooler_api.h"
#include "framework/utilities/particle_pooler.h"
#include "framework/utilities/self_destroy.h"
#include "framework/utilities/timer_manager.h"

namespace Qarv::Vantle::Utilities {

// Keys are written out by hand, so renaming a class leaves its key alone, while changing a literal
// breaks scene files that still use the old name.
void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<ObjectPooler>("ObjectPooler");
  registry.Add<ParticlePooler>("ParticlePooler");
  registry.Add<ObjectPoolerAPI>("ObjectPoolerAPI");
  registry.Add<SelfDestroy>("SelfDestroy");
  registry.Add<TimerManager>("TimerManager");
  registry.Add<CameraControl::CameraManager>("CameraManager");
  registry.Add<CameraControl::CameraSwitchProbe>("CameraSwitchProbe");
  registry.Add<CameraShake>("CameraShake");
  registry.Add<BillboardUI>("BillboardUI");
  namespace Listeners = QarvVantle::GameEvents::Scripts::Listeners;
  // Listener and sample types live under the separate QarvVantle root, not Qarv::Vantle; their
  // keys drop the namespace like the others.
  registry.Add<Listeners::FloatListener>("FloatListener");
  registry.Add<Listeners::IntListener>("IntListener");
  registry.Add<Listeners::StringListener>("StringListener");
  registry.Add<Listeners::TransformListener>("TransformListener");
  registry.Add<Listeners::Vector3Listener>("Vector3Listener");
  registry.Add<Listeners::VoidListener>("VoidListener");
  namespace Sample = QarvVantle::GameEvents::Sample::Scripts;
  registry.Add<Sample::SampleEventRaiser>("SampleEventRaiser");
  registry.Add<Sample::TestText>("TestText");
}

}  // namespace Qarv::Vantle::Utilities
