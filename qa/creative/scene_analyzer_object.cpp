/*
 * The three searches share one template, ObjectsWhere, and differ only in the renderer type they
 * walk and the test they pass in. Nothing is cached, so each call walks the renderers afresh.
 */
#include "qa/creative/scene_analyzer_object.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "qa/creative/detail/mesh_vertex_count.h"

namespace {

// The objects of every renderer of type R (inactive ones included) that `match` accepts, each
// object once however many of its renderers match.
template <class R, class Match>
std::vector<engine::GameObject*> ObjectsWhere(Match match) {
  std::vector<engine::GameObject*> out;
  std::unordered_set<const engine::GameObject*> seen;
  for (R* renderer : engine::FindObjectsOfType<R>(true)) {
    engine::GameObject* go = &renderer->gameObject();
    // An object is marked as seen only after a match, so a renderer that fails the test does not
    // hide a later one on the same object.
    if (seen.count(go) || !match(*renderer)) continue;
    seen.insert(go);
    out.push_back(go);
  }
  return out;
}

}  // namespace

std::vector<engine::GameObject*> SceneAnalyzerObject::FindMaterialMoreThan(int32_t materialLimit) const {
  return ObjectsWhere<engine::Renderer>([materialLimit](const engine::Renderer& r) {
    // The signed cast keeps a negative limit meaningful: with -1, even a renderer with no slots
    // matches.
    return static_cast<int64_t>(r.SharedMaterials().size()) > materialLimit;
  });
}

std::vector<engine::GameObject*> SceneAnalyzerObject::FindVertexMoreThan(int32_t vertexLimit) const {
  return ObjectsWhere<engine::MeshRenderer>([vertexLimit](const engine::MeshRenderer& r) {
    // The comparison is strict: a box has 36 vertices, so a limit of 35 lists it and 36 does not.
    return Qarv::Vantle::DebugSystems::detail::PrimitiveVertexCount(r.Mesh()) > vertexLimit;
  });
}

std::vector<engine::GameObject*> SceneAnalyzerObject::FindObjectsWithMaterial(const engine::Material* material) const {
  if (!material) return {};
  return ObjectsWhere<engine::Renderer>([material](const engine::Renderer& r) {
    const auto& slots = r.SharedMaterials();
    return std::find(slots.begin(), slots.end(), material) != slots.end();
  });
}
