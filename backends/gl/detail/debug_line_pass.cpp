/*
 * Turns each world-space line into a thin screen-space quad on the CPU and draws all of them in
 * one call. Draw projects the endpoints, clips them with ClipToNearPlane, divides by w, widens the
 * segment in pixels and collects the vertices, which the shaders pass through unchanged. The
 * constructor needs a current GL context, and Draw needs the same objects to be usable.
 */
#include "backends/gl/detail/debug_line_pass.h"

#include <cmath>

#include "backends/gl/detail/shader_program.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"

namespace backends::gl::detail {
namespace {

using engine::Vec4;

// Positions arrive already in normalised device coordinates: the strip is widened in pixels on
// the CPU, where the viewport size is known.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = vec4(aPos, 0.0, 1.0); })";
constexpr const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; })";

constexpr int kFloats = 6;  // x, y, r, g, b, a

Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

}  // namespace

// Works on the signed distance z + w and overwrites the endpoint that lies behind. With da = -1
// and db = 3, t is -1 / -4 = 0.25, where the distance is 0. The division cannot be by zero, as one
// distance is negative and the other is not.
bool ClipToNearPlane(Vec4& a, Vec4& b) {
  const float da = a.z + a.w, db = b.z + b.w;
  if (da < 0 && db < 0) return false;
  if (da < 0) a = Lerp(a, b, da / (da - db));
  else if (db < 0) b = Lerp(b, a, db / (db - da));
  // A point exactly on the eye plane has no position on the screen.
  return a.w > 1e-6f && b.w > 1e-6f;
}

DebugLinePass::DebugLinePass() {
  program_ = LinkProgram(kVertex, kFragment);

  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  vao_ = VertexArray(vao);
  vbo_ = Buffer(vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  // A vertex is 24 bytes: position at offset 0, colour at offset 8. These calls capture the bound
  // vbo in the vertex array, so Draw need only bind the array to get the layout.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kFloats * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kFloats * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
}

void DebugLinePass::Draw(const engine::Camera& camera, const std::vector<engine::DebugLine>& lines, int screenW,
                         int screenH, float widthPx) {
  if (lines.empty()) return;
  const engine::Rect px = camera.PixelRect();
  // An empty rectangle has to leave here, since its half sizes are divisors below.
  if (px.width <= 0 || px.height <= 0) return;
  const engine::Mat4 viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  const float halfW = px.width * 0.5f, halfH = px.height * 0.5f, half = widthPx * 0.5f;

  vertices_.clear();
  for (const auto& line : lines) {
    Vec4 a = viewProj.Multiply({line.start.x, line.start.y, line.start.z, 1});
    Vec4 b = viewProj.Multiply({line.end.x, line.end.y, line.end.z, 1});
    if (!ClipToNearPlane(a, b)) continue;
    const engine::Vec2 na{a.x / a.w, a.y / a.w}, nb{b.x / b.w, b.y / b.w};
    // The strip's side, worked out in pixels so that it is as wide whatever the line's slope.
    float dx = (nb.x - na.x) * halfW, dy = (nb.y - na.y) * halfH;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-4f) dx = 1, dy = 0;  // a line seen end-on still shows as a dot
    else dx /= len, dy /= len;
    // The perpendicular (-dy, dx) is scaled from pixels back to device coordinates. In a 200 by
    // 100 rectangle with widthPx 2, a horizontal line gets side (0, 1/50), one pixel to each side.
    const engine::Vec2 side{-dy * half / halfW, dx * half / halfH};
    const engine::Vec2 corners[6] = {na - side, nb - side, nb + side, na - side, nb + side, na + side};
    const engine::Color c = line.color;
    for (const auto& p : corners) vertices_.insert(vertices_.end(), {p.x, p.y, c.r, c.g, c.b, c.a});
  }
  if (vertices_.empty()) return;

  // Device coordinates span this rectangle, so the viewport must match the one used for the
  // widening.
  glViewport(static_cast<GLint>(px.x), static_cast<GLint>(px.y), static_cast<GLsizei>(px.width),
             static_cast<GLsizei>(px.height));
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.get());
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  // One line adds 36 floats, which makes 6 vertices or two triangles.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloats));
  glBindVertexArray(0);
  glViewport(0, 0, screenW, screenH);
}

}  // namespace backends::gl::detail
