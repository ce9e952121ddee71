#pragma once
// Geometry of the built-in meshes as plain triangles (no GL): position and normal per vertex.

#include <vector>

#include "engine/render/mesh_renderer.h"

namespace backends::gl::detail {

/// Triangles of a primitive: 6 floats per vertex (x, y, z, nx, ny, nz), 3 vertices per
/// triangle, unit outward normals, sized as engine::PrimitiveMesh documents.
std::vector<float> BuildPrimitive(engine::PrimitiveMesh mesh);

}  // namespace backends::gl::detail
