#include "engine/render/render.h"

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"

namespace engine::render {

void RegisterComponents(ComponentRegistry& registry) {
  registry.Add<Camera>("Camera");
  registry.Add<MeshRenderer>("MeshRenderer");
  registry.Add<ParticleEffect>("ParticleEffect");
  registry.Add<LineRenderer>("LineRenderer");
  registry.Add<SpriteRenderer>("SpriteRenderer");
}

}  // namespace engine::render
