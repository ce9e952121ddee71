#pragma once
// Finds heavy objects in the loaded scenes: many materials, many vertices, or a given material.
// Every search looks at inactive objects too and lists each object once, in hierarchy order.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

/// Authored as {"type": "SceneAnalyzerObject"}. The returned pointers are valid until their
/// objects are destroyed.
class SceneAnalyzerObject : public engine::Component {
 public:
  /// Objects with a renderer whose material slots number more than `materialLimit`.
  std::vector<engine::GameObject*> FindMaterialMoreThan(int32_t materialLimit) const;
  /// Objects with a mesh renderer whose mesh has more than `vertexLimit` vertices.
  std::vector<engine::GameObject*> FindVertexMoreThan(int32_t vertexLimit) const;
  /// Objects with a renderer that has `material` in one of its slots; empty for nullptr.
  std::vector<engine::GameObject*> FindObjectsWithMaterial(const engine::Material* material) const;
};
