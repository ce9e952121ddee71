#pragma once
// Vertex counts of the built-in meshes, as the renderer builds them (one vertex per triangle
// corner: the meshes are drawn unindexed).

#include <cstdint>

#include "engine/render/mesh_renderer.h"

namespace Qarv::Vantle::DebugSystems::detail {

/// Vertices of the built-in mesh `mesh`; 0 for a value outside the enumeration.
int32_t PrimitiveVertexCount(engine::PrimitiveMesh mesh);

}  // namespace Qarv::Vantle::DebugSystems::detail
