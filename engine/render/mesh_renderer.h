#pragma once
// A renderer of one of the built-in primitive meshes.

#include "engine/core/named_enum.h"
#include "engine/render/renderer.h"

namespace engine {

/// The built-in meshes, each centred on the object's origin with unit size: a 1×1×1 box, a
/// cylinder of diameter 1 and height 2 along y, a sphere of diameter 1, a 10×10 plane in x–z
/// facing +y, and a 1×1 quad in x–y facing −z (towards a default camera).
enum class PrimitiveMesh { Box = 0, Cylinder = 1, Sphere = 2, Plane = 3, Quad = 4 };

inline constexpr EnumName<PrimitiveMesh> kPrimitiveMeshNames[] = {
    {PrimitiveMesh::Box, "box"},     {PrimitiveMesh::Cylinder, "cylinder"}, {PrimitiveMesh::Sphere, "sphere"},
    {PrimitiveMesh::Plane, "plane"}, {PrimitiveMesh::Quad, "quad"},         {PrimitiveMesh::Box, "cube"}};
template <>
struct FieldCodec<PrimitiveMesh> : NamedEnumCodec<PrimitiveMesh, kPrimitiveMeshNames> {};

/// Authored as {"type": "MeshRenderer", "mesh": "sphere", "materials": ["Materials/Red"]}.
class MeshRenderer : public Renderer {
 public:
  /// The built-in mesh drawn (a box unless authored).
  PrimitiveMesh Mesh() const { return mesh_; }
  void SetMesh(PrimitiveMesh mesh) { mesh_ = mesh; }

  void Fields(FieldArchive& a) override {
    Renderer::Fields(a);
    a("mesh", mesh_);
  }

 private:
  PrimitiveMesh mesh_ = PrimitiveMesh::Box;
};

}  // namespace engine
