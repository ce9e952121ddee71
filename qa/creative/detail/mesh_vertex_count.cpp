#include "qa/creative/detail/mesh_vertex_count.h"

namespace Qarv::Vantle::DebugSystems::detail {

int32_t PrimitiveVertexCount(engine::PrimitiveMesh mesh) {
  // Box: 6 faces of 2 triangles. Cylinder: 32 segments of a side quad and two cap triangles.
  // Sphere: 16 rings by 32 segments, the pole rings with one triangle per segment. Plane and
  // quad: one face. A test holds these against the renderer's geometry.
  switch (mesh) {
    case engine::PrimitiveMesh::Box: return 6 * 6;
    case engine::PrimitiveMesh::Cylinder: return 32 * 12;
    case engine::PrimitiveMesh::Sphere: return 2 * 32 * 3 + 14 * 32 * 6;
    case engine::PrimitiveMesh::Plane: return 6;
    case engine::PrimitiveMesh::Quad: return 6;
  }
  return 0;
}

}  // namespace Qarv::Vantle::DebugSystems::detail
