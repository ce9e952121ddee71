/*
 * Binds type names to component classes, so the registry passed in can resolve the render
 * components that scene data names.
 */
#include "engine/render/render.h"

#include "engine/render/blend_shapes.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/virtual_camera.h"

namespace engine::render {

void RegisterComponents(ComponentRegistry& registry) {
  registry.Add<Camera>("Camera");
  registry.Add<MeshRenderer>("MeshRenderer");
  registry.Add<BlendShapes>("BlendShapes");
  registry.Add<ParticleEffect>("ParticleEffect");
  registry.Add<LineRenderer>("LineRenderer");
  registry.Add<SpriteRenderer>("SpriteRenderer");
  // A virtual camera looks up its framing, follow, orbital follow, aim, group aim and noise parts
  // as separate components on its own object, so they are registered individually under their own
  // names.
  registry.Add<VirtualCamera>("VirtualCamera");
  registry.Add<CameraFraming>("CameraFraming");
  registry.Add<CameraFollow>("CameraFollow");
  registry.Add<CameraOrbitalFollow>("CameraOrbitalFollow");
  registry.Add<CameraAim>("CameraAim");
  registry.Add<CameraGroupAim>("CameraGroupAim");
  registry.Add<CameraNoise>("CameraNoise");
  registry.Add<CameraBrain>("CameraBrain");
}

}  // namespace engine::render
