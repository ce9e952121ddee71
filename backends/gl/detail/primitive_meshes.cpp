/*
 * Generates each built-in mesh as an unindexed triangle list by appending position and normal for
 * every corner. Shared corners are repeated, which lets flat faces keep hard edges while curved
 * sides carry smooth normals. Winding is not uniform, so the normal, not the vertex order, tells
 * which side is out.
 */
#include "backends/gl/detail/primitive_meshes.h"

#include <cmath>

#include "engine/core/math.h"

namespace backends::gl::detail {
namespace {

using engine::Vec3;
constexpr float kPi = 3.14159265358979f;

void Vertex(std::vector<float>& v, Vec3 p, Vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

// Two triangles over the corners a, b, c, d (in order round the face).
void Face(std::vector<float>& v, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  Vertex(v, a, n), Vertex(v, b, n), Vertex(v, c, n);
  Vertex(v, a, n), Vertex(v, c, n), Vertex(v, d, n);
}

std::vector<float> Box() {
  std::vector<float> v;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      // Corners of the face at axis = s·h, spanned by the two other axes.
      auto corner = [&](float u, float w) {
        float c[3];
        c[axis] = s * h;
        // The face's axis is fixed and the next two, cyclically, take u and w: for axis 1, u moves
        // along z and w along x.
        c[(axis + 1) % 3] = u * h;
        c[(axis + 2) % 3] = w * h;
        return Vec3{c[0], c[1], c[2]};
      };
      float n[3] = {0, 0, 0};
      n[axis] = s;
      Face(v, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), {n[0], n[1], n[2]});
    }
  }
  return v;
}

std::vector<float> Cylinder() {
  std::vector<float> v;
  const int segments = 32;
  const float r = 0.5f, h = 1.0f;
  for (int i = 0; i < segments; ++i) {
    // Each step makes two side triangles with radial normals and one triangle per cap with
    // vertical normals, 12 vertices in all. The body spans y from -1 to 1.
    const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
    Vec3 b0{n0.x * r, -h, n0.z * r}, b1{n1.x * r, -h, n1.z * r};
    Vec3 t0{b0.x, h, b0.z}, t1{b1.x, h, b1.z};
    Vertex(v, b0, n0), Vertex(v, b1, n1), Vertex(v, t1, n1);
    Vertex(v, b0, n0), Vertex(v, t1, n1), Vertex(v, t0, n0);
    Vertex(v, {0, h, 0}, {0, 1, 0}), Vertex(v, t0, {0, 1, 0}), Vertex(v, t1, {0, 1, 0});
    Vertex(v, {0, -h, 0}, {0, -1, 0}), Vertex(v, b1, {0, -1, 0}), Vertex(v, b0, {0, -1, 0});
  }
  return v;
}

std::vector<float> Sphere() {
  std::vector<float> v;
  const int rings = 16, segments = 32;
  const float r = 0.5f;
  auto at = [&](int ring, int seg) {
    const float theta = kPi * ring / rings, phi = 2 * kPi * seg / segments;
    return Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
  };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      // On a unit sphere the point is its own normal; only the position is scaled to the radius.
      auto put = [&](Vec3 n) { Vertex(v, n * r, n); };
      // At the top pole a and d coincide, at the bottom pole b and c do, so the triangle that
      // would have no area is left out there.
      if (i != 0) put(a), put(b), put(d);
      if (i != rings - 1) put(b), put(c), put(d);
    }
  }
  return v;
}

}  // namespace

std::vector<float> BuildPrimitive(engine::PrimitiveMesh mesh) {
  switch (mesh) {
    case engine::PrimitiveMesh::Box: return Box();
    case engine::PrimitiveMesh::Cylinder: return Cylinder();
    case engine::PrimitiveMesh::Sphere: return Sphere();
    case engine::PrimitiveMesh::Plane: {
      std::vector<float> v;
      Face(v, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
      return v;
    }
    case engine::PrimitiveMesh::Quad: {
      std::vector<float> v;
      Face(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
      return v;
    }
  }
  // A value outside the enum gives an empty mesh.
  return {};
}

}  // namespace backends::gl::detail
