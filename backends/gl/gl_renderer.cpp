// [SECTION] index
//   shaders            — the lit mesh program and the flat program (UI, sprites, lines, particles)
//   geometry helpers   — quads in the flat vertex format
//   setup              — programs, primitive meshes, the stream buffer
//   world pass         — camera, meshes, sprites, lines, particles
//   UI pass            — images, raw images, rings, text, UI particles
//   read back          — pixels and screenshots

#include "backends/gl/gl_renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <stdexcept>

#include "backends/gl/detail/debug_line_pass.h"
#include "backends/gl/detail/font.h"
#include "backends/gl/detail/gl.h"
#include "backends/gl/detail/primitive_meshes.h"
#include "backends/gl/detail/shader_program.h"
#include "backends/gl/detail/text_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/debug/debug_console.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particle_emitter.h"
#include "engine/ui/ui_raycast.h"

namespace backends::gl {

using namespace detail;
using engine::Color;
using engine::Mat4;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// [SECTION] shaders

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;  // transpose(inverse(uModel)), once per mesh rather than per vertex
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormal * aNormal;
  gl_Position = uViewProj * w;
})";

// Two-sided: a normal facing away from the viewer is turned round, so lighting does not depend
// on triangle winding (the world is left-handed, GL's conventions are right-handed).
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform vec3 uViewDir;
uniform int uOrtho;
out vec4 frag;
void main() {
  vec3 n = normalize(vNormal);
  vec3 view = uOrtho == 1 ? uViewDir : vWorld - uEye;
  if (dot(n, view) > 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  frag = vec4(uColor.rgb * (0.45 + 0.55 * diffuse), uColor.a);
})";

// A quad's shape, fill and texture use travel with its vertices (flat, the same on all six), so
// that quads of any style share one draw call; only a change of texture or projection ends one.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aTex;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;    // shape, radius, ring width, texture mode
layout(location = 5) in vec2 aSizePx;
layout(location = 6) in vec4 aFill;     // method, flip, amount, clockwise
layout(location = 7) in vec4 aFillArc;  // centre x, centre y, start, sweep
uniform mat4 uProj;
out vec2 vUv;
out vec2 vTex;
out vec4 vColor;
flat out vec4 vShape;
flat out vec2 vSizePx;
flat out vec4 vFill;
flat out vec4 vFillArc;
void main() {
  vUv = aUv;
  vTex = aTex;
  vColor = aColor;
  vShape = aShape;
  vSizePx = aSizePx;
  vFill = aFill;
  vFillArc = aFillArc;
  gl_Position = uProj * vec4(aPos, 1.0);
})";

// vUv runs 0..1 across the element (shape and fill); vTex addresses the texture.
//   shape: 0 rectangle, 1 ellipse, 2 rounded rectangle, 3 ring; radius: corner radius in pixels,
//   or a ring's outer radius as a fraction of its half size; ring width: a fraction of the half
//   size; texture mode: 0 none, 1 RGBA, 2 coverage in red; fill: 0 none, 1 horizontal,
//   2 vertical, 3 radial (start and sweep in degrees).
constexpr const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vTex;
in vec4 vColor;
flat in vec4 vShape;
flat in vec2 vSizePx;
flat in vec4 vFill;
flat in vec4 vFillArc;
uniform sampler2D uTex;
out vec4 frag;
int Flag(float v) { return int(v + 0.5); }
float Coverage() {
  int shape = Flag(vShape.x);
  if (shape == 0) return 1.0;
  float radius = vShape.y;
  vec2 halfSize = 0.5 * vSizePx;
  vec2 p = (vUv - 0.5) * vSizePx;
  if (shape == 3) {
    float m = min(halfSize.x, halfSize.y);
    float outer = radius * m;
    float inner = max(outer - vShape.z * m, 0.0);
    float d = length(p);
    return clamp(0.5 - (d - outer), 0.0, 1.0) * clamp(0.5 - (inner - d), 0.0, 1.0);
  }
  if (shape == 1) {
    float d = (length(p / max(halfSize, vec2(1e-3))) - 1.0) * min(halfSize.x, halfSize.y);
    return clamp(0.5 - d, 0.0, 1.0);
  }
  float r = min(radius, min(halfSize.x, halfSize.y));
  vec2 q = abs(p) - halfSize + vec2(r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  return clamp(0.5 - d, 0.0, 1.0);
}
bool Filled() {
  int method = Flag(vFill.x);
  bool flip = Flag(vFill.y) == 1;
  float amount = vFill.z;
  if (method == 0 || amount >= 1.0) return true;
  if (method == 1) return (flip ? 1.0 - vUv.x : vUv.x) <= amount;
  if (method == 2) return (flip ? 1.0 - vUv.y : vUv.y) <= amount;
  vec2 p = (vUv - vFillArc.xy) * vSizePx;
  float a = degrees(atan(p.y, p.x));
  float delta = mod(Flag(vFill.w) == 1 ? vFillArc.z - a : a - vFillArc.z, 360.0);
  return delta < amount * vFillArc.w;
}
void main() {
  if (!Filled()) discard;
  vec4 c = vColor;
  int texMode = Flag(vShape.w);
  if (texMode == 1) c *= texture(uTex, vTex);
  else if (texMode == 2) c.a *= texture(uTex, vTex).r;
  c.a *= Coverage();
  if (c.a <= 0.0) discard;
  frag = c;
})";

// Name of the ring material's shader and the thickness of a ring whose material gives none.
constexpr const char* kRingShader = "UI/Ring";
constexpr float kRingWidth = 0.12f;

// [SECTION] geometry helpers

// Flat vertex: position (3), element uv (2), texture uv (2), colour (4), then the quad's style:
// shape (4), size in pixels (2), fill (4), fill arc (4).
constexpr int kFlatFloats = 25;
// Flat quads the batch buffer has room for from the start (about 600 KB).
constexpr size_t kScratchQuads = 1024;

struct FlatVertex {
  Vec3 pos;
  Vec2 uv;
  Vec2 tex;
  Color color;
};

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Mat4 Ortho(float width, float height) {
  Mat4 m;
  m.m[0][0] = 2.0f / std::max(width, 1.0f);
  m.m[1][1] = 2.0f / std::max(height, 1.0f);
  m.m[3][0] = -1;
  m.m[3][1] = -1;
  return m;
}

// The shape a procedural sprite or texture stands for: the fragment shader draws it exactly at
// any size, so procedural art needs no texture upload.
struct ShapeStyle {
  int shape = 0;
  float radiusPx = 0;
};

ShapeStyle StyleOf(const engine::Texture* t, Vec2 sizePx, Vec2 artSize) {
  ShapeStyle s;
  if (!t || !t->File().empty()) return s;
  switch (t->Shape()) {
    case engine::ProceduralShape::Rect: break;
    case engine::ProceduralShape::Circle: s.shape = 1; break;
    case engine::ProceduralShape::RoundedRect: {
      s.shape = 2;
      const float k = std::min(artSize.x > 0 ? sizePx.x / artSize.x : 1.0f, artSize.y > 0 ? sizePx.y / artSize.y : 1.0f);
      s.radiusPx = t->CornerRadius() * k;
      break;
    }
  }
  return s;
}

struct FillStyle {
  int method = 0;
  int flip = 0;
  float amount = 1;
  Vec2 center{0.5f, 0.5f};
  float start = 0, sweep = 360;
  int clockwise = 1;
};

// Everything of a quad's look that is not per corner.
struct QuadStyle {
  ShapeStyle shape;
  float ringWidth = 0;
  int texMode = 0;  // 0 none, 1 RGBA, 2 coverage in red
  Vec2 sizePx{1, 1};
  FillStyle fill;
};

// Corners in order bottom-left, bottom-right, top-right, top-left; two triangles.
void PushQuad(std::vector<float>& out, const std::array<FlatVertex, 4>& c, const QuadStyle& st) {
  const FillStyle& f = st.fill;
  for (int i : {0, 1, 2, 0, 2, 3}) {
    const FlatVertex& v = c[static_cast<size_t>(i)];
    out.insert(out.end(), {v.pos.x, v.pos.y, v.pos.z, v.uv.x, v.uv.y, v.tex.x, v.tex.y, v.color.r, v.color.g, v.color.b,
                           v.color.a, static_cast<float>(st.shape.shape), st.shape.radiusPx, st.ringWidth,
                           static_cast<float>(st.texMode), st.sizePx.x, st.sizePx.y, static_cast<float>(f.method),
                           static_cast<float>(f.flip), f.amount, static_cast<float>(f.clockwise), f.center.x,
                           f.center.y, f.start, f.sweep});
  }
}

FillStyle FillOf(const engine::Image& image) {
  FillStyle f;
  if (image.Type() != engine::ImageType::Filled) return f;
  f.amount = image.FillAmount();
  const int origin = image.FillOrigin();
  f.clockwise = image.FillClockwise() ? 1 : 0;
  switch (image.FillMethod()) {
    case engine::ImageFillMethod::Horizontal: f.method = 1, f.flip = origin == 1; break;
    case engine::ImageFillMethod::Vertical: f.method = 2, f.flip = origin == 1; break;
    case engine::ImageFillMethod::Radial360: {
      // Origins bottom, right, top, left; both directions start there.
      static constexpr float kStart[4] = {-90, 0, 90, 180};
      f.method = 3, f.center = {0.5f, 0.5f}, f.sweep = 360, f.start = kStart[origin & 3];
      break;
    }
    case engine::ImageFillMethod::Radial180: {
      // Pivot on the middle of the origin edge (bottom, left, top, right).
      static constexpr Vec2 kCenter[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kStartCw[4] = {180, 90, 0, -90};
      f.method = 3, f.center = kCenter[origin & 3], f.sweep = 180;
      f.start = f.clockwise ? kStartCw[origin & 3] : kStartCw[origin & 3] - 180;
      break;
    }
    case engine::ImageFillMethod::Radial90: {
      // Pivot on the origin corner (bottom-left, top-left, top-right, bottom-right).
      static constexpr Vec2 kCenter[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static constexpr float kStartCw[4] = {90, 0, -90, 180};
      f.method = 3, f.center = kCenter[origin & 3], f.sweep = 90;
      f.start = f.clockwise ? kStartCw[origin & 3] : kStartCw[origin & 3] - 90;
      break;
    }
  }
  return f;
}

}  // namespace

// [SECTION] setup

struct GlRenderer::State {
  RendererOptions options;
  Program lit, flat;
  struct Mesh {
    VertexArray vao;
    Buffer vbo;
    GLsizei count = 0;
  };
  std::array<Mesh, 5> meshes;
  VertexArray flatVao;
  Buffer flatVbo;
  DebugLinePass debugLines;
  std::unique_ptr<Font> font;
  struct Atlas {
    std::unique_ptr<BakedFont> baked;
    Texture texture;
  };
  std::map<int, Atlas> atlases;
  // Bound while no quad needs a texture, so that untextured batches always draw with the same
  // texture state: the software driver compiles a shader variant for each new one it meets,
  // which must not happen mid-play because of what the UI happened to bind last.
  Texture blank;
  std::vector<float> scratch;
  int drawCalls = 0, meshDraws = 0;  // in the frame being drawn
  int lastDrawCalls = 0, lastMeshDraws = 0;
  // A label's glyphs, laid out again only when what they depend on changes.
  struct TextLayout {
    std::vector<engine::TextRun> runs;
    Rect local;
    bool autoSize = false;
    float fontSize = 0, fontSizeMin = 0, fontSizeMax = 0;
    float size = 0;  // the size drawn at (fitted when auto-sized)
    Color color;
    engine::TextAlignment alignment{};
    int pixelSize = 0;
    std::vector<GlyphQuad> glyphs;
  };
  std::unordered_map<uint64_t, TextLayout> textLayouts;  // by the label's instance id
  TextLayoutScratch layoutScratch;
  static constexpr size_t kGlyphRoom = 32;
  // What each frame draws, in lists that keep their capacity between frames.
  struct Found {
    std::vector<engine::MeshRenderer*> meshes;
    std::vector<std::pair<int, size_t>> sorted;  // (sorting order, index in meshes)
    std::vector<engine::SpriteRenderer*> sprites;
    std::vector<engine::LineRenderer*> lines;
    std::vector<Vec3> linePoints;
    std::vector<engine::ParticleEffect*> effects;
    std::vector<engine::UIParticleEmitter*> emitters;
  } found;

  // Uniform locations, looked up once.
  GLint litViewProj, litModel, litNormal, litColor, litLight, litEye, litViewDir, litOrtho;
  GLint fProj, fTex;
  // The style of the quads pushed next, and the texture the pending batch's textured quads use.
  QuadStyle style;
  GLuint batchTexture = 0;
  bool batchTextured = false;

  // The atlas drawn from for text `pixelSize` high: the next size up on a ladder ~12 % apart.
  // Glyphs are scaled down from it at most that much; an animated scale passes through a few
  // dozen sizes at most, each baked once and kept, instead of one bake per frame.
  static int NextRung(int size) { return std::min(256, std::max(size + 1, static_cast<int>(size * 1.12f + 0.5f))); }
  static int AtlasPixelSize(int pixelSize) {
    int size = 4;
    while (size < pixelSize && size < 256) size = NextRung(size);
    return size;
  }
  // A label that pops grows past its own size (an eased scale overshoots): the rungs it may
  // reach, from the smallest up to this much above its size on its canvas, are baked when it is
  // first drawn, so that its animations meet no new size during play.
  static constexpr float kPopHeadroom = 1.5f;
  int bakedUpTo = 0;  // every rung up to this one is baked
  void BakeReachOf(const engine::Text& text) {
    const engine::Canvas* canvas = text.GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float size = text.AutoSize() ? text.FontSizeMax() : text.FontSize();
    const float reach = std::clamp(size * scale * kPopHeadroom, 4.0f, 256.0f);
    const int top = AtlasPixelSize(static_cast<int>(std::lround(reach)));
    if (top <= bakedUpTo) return;
    for (int rung = 4;; rung = NextRung(rung)) {
      AtlasFor(rung);
      if (rung >= top) break;
    }
    bakedUpTo = top;
  }
  Atlas& AtlasFor(int pixelSize) {
    pixelSize = AtlasPixelSize(pixelSize);
    auto it = atlases.find(pixelSize);
    if (it != atlases.end()) return it->second;
    Atlas a;
    a.baked = font->Bake(pixelSize);
    // The upload binds the new texture: glyphs pending in the batch must be drawn with theirs first.
    if (batchTextured) FlushFlat();
    GLuint id = 0;
    glGenTextures(1, &id);
    a.texture = Texture(id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    batchTexture = id;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.baked->width, a.baked->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 a.baked->coverage.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture holds the pixels now; layout needs only the glyph boxes.
    a.baked->coverage = {};
    return atlases.emplace(pixelSize, std::move(a)).first->second;
  }

  void UseFlat(const Mat4& proj) {
    glUseProgram(flat.get());
    glUniformMatrix4fv(fProj, 1, GL_FALSE, &proj.m[0][0]);
    glUniform1i(fTex, 0);
    style = {};
    // Others (the console overlay) bind textures between frames: start from the blank one.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, blank.get());
    batchTexture = blank.get();
    batchTextured = false;
  }
  void SetShape(ShapeStyle s, Vec2 sizePx) {
    style.shape = s;
    style.sizePx = sizePx;
  }
  void SetFill(const FillStyle& f) { style.fill = f; }
  void Quad(const std::array<FlatVertex, 4>& corners) {
    PushQuad(scratch, corners, style);
    batchTextured = batchTextured || style.texMode != 0;
  }
  // Textured quads after this use `texture`; the batch so far is drawn first when its own
  // textured quads need another one.
  void UseTexture(GLuint texture) {
    if (texture == batchTexture) return;
    if (batchTextured) FlushFlat();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    batchTexture = texture;
  }
  // Draws the flat vertices gathered in `scratch` in one call, then empties it.
  void FlushFlat() {
    batchTextured = false;
    if (scratch.empty()) return;
    glBindVertexArray(flatVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch.size() / kFlatFloats));
    ++drawCalls;
    scratch.clear();
  }

  // The software driver compiles a shader variant the first time it draws each combination of
  // state (depth, blending, the bound texture's kind); the world's flat pass is first drawn
  // when something appears mid-play (a burst of particles). One quad outside the view in each
  // combination the passes use, when the renderer is made, takes those compiles out of play.
  void WarmUp() {
    std::array<FlatVertex, 4> away{};
    for (size_t i = 0; i < 4; ++i) away[i].pos = {10.0f + static_cast<float>(i % 2), 10.0f + static_cast<float>(i / 2), 0};
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const bool world : {true, false}) {
      if (world) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
      UseFlat(Mat4::Identity());
      Quad(away);
      FlushFlat();
      if (font) {
        UseTexture(AtlasFor(4).texture.get());
        style.texMode = 2;
        Quad(away);
        FlushFlat();
        style.texMode = 0;
      }
    }
    glDepthMask(GL_TRUE);
    drawCalls = 0;
  }

  void DrawWorld(engine::Camera& camera);
  void DrawUI(int width, int height);
  void DrawImage(engine::Graphic& g, const Mat4& toScreen, Rect local);
  void DrawRing(engine::Graphic& g, const engine::Material& material, const Mat4& toScreen, Rect local);
  void DrawText(engine::Text& text, const Mat4& toScreen, Rect local);
};

GlRenderer::GlRenderer(std::function<void()> present, RendererOptions options)
    : state_(std::make_unique<State>()), present_(std::move(present)) {
  State& s = *state_;
  s.options = std::move(options);
  s.lit = LinkProgram(kLitVertex, kLitFragment);
  s.flat = LinkProgram(kFlatVertex, kFlatFragment);
  auto lit = s.lit.get(), flat = s.flat.get();
  s.litViewProj = glGetUniformLocation(lit, "uViewProj");
  s.litModel = glGetUniformLocation(lit, "uModel");
  s.litNormal = glGetUniformLocation(lit, "uNormal");
  s.litColor = glGetUniformLocation(lit, "uColor");
  s.litLight = glGetUniformLocation(lit, "uLightDir");
  s.litEye = glGetUniformLocation(lit, "uEye");
  s.litViewDir = glGetUniformLocation(lit, "uViewDir");
  s.litOrtho = glGetUniformLocation(lit, "uOrtho");
  s.fProj = glGetUniformLocation(flat, "uProj");
  s.fTex = glGetUniformLocation(flat, "uTex");

  for (int i = 0; i < 5; ++i) {
    auto data = BuildPrimitive(static_cast<engine::PrimitiveMesh>(i));
    auto& m = s.meshes[static_cast<size_t>(i)];
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    m.vao = VertexArray(vao);
    m.vbo = Buffer(vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    m.count = static_cast<GLsizei>(data.size() / 6);
  }
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  s.flatVao = VertexArray(vao);
  s.flatVbo = Buffer(vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = kFlatFloats * sizeof(float);
  const int sizes[8] = {3, 2, 2, 4, 4, 2, 4, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
  glBindVertexArray(0);
  {
    GLuint id = 0;
    glGenTextures(1, &id);
    s.blank = Texture(id);
    const uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  std::string error;
  s.font = Font::Load(s.options.fontFile, &error);
  if (!s.font) engine::Log::Warning("Text is not drawn: " + error);
  // Room for a busy frame's flat quads (bursts of particles included) from the start.
  s.scratch.reserve(kScratchQuads * 6 * kFlatFloats);
  s.WarmUp();
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::OnObjectDestroyed(engine::Object& obj) { state_->textLayouts.erase(obj.InstanceId()); }

int GlRenderer::DrawCallsLastFrame() const { return state_->lastDrawCalls; }
int GlRenderer::MeshDrawsLastFrame() const { return state_->lastMeshDraws; }
int GlRenderer::AtlasCount() const { return static_cast<int>(state_->atlases.size()); }

void GlRenderer::OnRender() {
  Draw();
  if (present_) present_();
}

void GlRenderer::Draw() {
  State& s = *state_;
  engine::Engine* eng = engine::Engine::TryCurrent();
  const int width = eng ? eng->ScreenWidth() : 1, height = eng ? eng->ScreenHeight() : 1;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  engine::Camera* camera = eng ? engine::Camera::Main() : nullptr;
  Color bg = camera ? camera->BackgroundColor() : Color::Black();
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ++frames_;
  s.drawCalls = s.meshDraws = 0;
  s.lastDrawCalls = s.lastMeshDraws = 0;
  if (!eng) return;
  if (camera) s.DrawWorld(*camera);
  glViewport(0, 0, width, height);
  s.DrawUI(width, height);
  // Debug lines go over the UI too: they are there to be seen.
  if (auto* debug = camera ? eng->GetSubsystem<engine::DebugDraw>() : nullptr)
    s.debugLines.Draw(*camera, debug->Lines(), width, height);
  s.lastDrawCalls = s.drawCalls;
  s.lastMeshDraws = s.meshDraws;
  glBindVertexArray(0);
  glUseProgram(0);
  // The debug console goes over everything: in the shown frame and in screenshots alike.
  engine::DebugConsole::DrawOverlay();
}

// [SECTION] world pass

void GlRenderer::State::DrawWorld(engine::Camera& camera) {
  const Rect px = camera.PixelRect();
  glViewport(static_cast<GLint>(px.x), static_cast<GLint>(px.y), static_cast<GLsizei>(px.width),
             static_cast<GLsizei>(px.height));
  const Mat4 viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  const engine::Transform& eye = camera.transform();
  const Vec3 eyePos = eye.Position(), forward = eye.Forward(), right = eye.Right(), up = eye.Up();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  glUseProgram(lit.get());
  glUniformMatrix4fv(litViewProj, 1, GL_FALSE, &viewProj.m[0][0]);
  const Vec3 light = options.lightDirection.Normalized();
  glUniform3f(litLight, light.x, light.y, light.z);
  glUniform3f(litEye, eyePos.x, eyePos.y, eyePos.z);
  glUniform3f(litViewDir, forward.x, forward.y, forward.z);
  glUniform1i(litOrtho, camera.Orthographic() ? 1 : 0);
  // Lists kept between frames, so that finding what to draw allocates nothing once they grew.
  engine::FindObjectsOfType(found.meshes);
  // By sorting order, hierarchy order among equals (a stable order without a sort buffer).
  found.sorted.clear();
  for (size_t i = 0; i < found.meshes.size(); ++i) found.sorted.push_back({found.meshes[i]->SortingOrder(), i});
  std::sort(found.sorted.begin(), found.sorted.end());
  for (const auto& [order, index] : found.sorted) {
    engine::MeshRenderer* r = found.meshes[index];
    if (!r->IsActiveAndEnabled() || !r->SharedMaterial()) continue;
    const auto& mesh = meshes[static_cast<size_t>(r->Mesh())];
    const Mat4 model = r->transform().LocalToWorldMatrix();
    const Color c = r->SharedMaterial()->color();
    glUniformMatrix4fv(litModel, 1, GL_FALSE, &model.m[0][0]);
    // The inverse's 3 x 3 part, column by column, sent transposed.
    const Mat4 inverse = model.Inverse();
    float normal[9];
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) normal[col * 3 + row] = inverse.m[col][row];
    glUniformMatrix3fv(litNormal, 1, GL_TRUE, normal);
    glUniform4f(litColor, c.r, c.g, c.b, c.a);
    glBindVertexArray(mesh.vao.get());
    glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    ++drawCalls;
    ++meshDraws;
  }

  // Flat things over the meshes: depth-tested, but they do not hide each other.
  glDepthMask(GL_FALSE);
  UseFlat(viewProj);
  engine::FindObjectsOfType(found.sprites);
  for (auto* sr : found.sprites) {
    engine::Sprite* sprite = sr->GetSprite();
    if (!sr->IsActiveAndEnabled() || !sprite) continue;
    const Vec2 size = sprite->Size() * (1.0f / std::max(sprite->PixelsPerUnit(), 1e-3f));
    const Vec2 pivot = sprite->Pivot();
    const Mat4 m = sr->transform().LocalToWorldMatrix();
    Color c = sr->GetColor();
    if (sr->SharedMaterial()) c = Multiply(c, sr->SharedMaterial()->color());
    std::array<FlatVertex, 4> q;
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < 4; ++i) {
      const float u = sr->FlipX() ? 1 - uv[i].x : uv[i].x, v = sr->FlipY() ? 1 - uv[i].y : uv[i].y;
      q[i] = {m.MultiplyPoint({(u - pivot.x) * size.x, (v - pivot.y) * size.y, 0}), uv[i], uv[i], c};
    }
    SetShape(StyleOf(sprite->GetTexture(), sprite->Size(), sprite->Size()), sprite->Size());
    Quad(q);
  }
  SetShape({}, {1, 1});
  engine::FindObjectsOfType(found.lines);
  for (auto* line : found.lines) {
    if (!line->IsActiveAndEnabled() || line->PositionCount() < 2) continue;
    std::vector<Vec3>& pts = found.linePoints;  // kept between frames
    pts.assign(line->Positions().begin(), line->Positions().end());
    if (!line->UseWorldSpace()) {
      const Mat4 m = line->transform().LocalToWorldMatrix();
      for (auto& p : pts) p = m.MultiplyPoint(p);
    }
    if (line->Loop()) pts.push_back(pts.front());
    Color c = line->GetColor();
    if (line->SharedMaterial()) c = Multiply(c, line->SharedMaterial()->color());
    const float half = line->Width() * 0.5f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 a = pts[i], b = pts[i + 1];
      const Vec3 view = camera.Orthographic() ? forward : (a + b) * 0.5f - eyePos;
      Vec3 side = engine::Cross(b - a, view).Normalized() * half;
      if (side.SqrLength() == 0) continue;
      Quad({FlatVertex{a - side, {0, 0}, {}, c}, FlatVertex{b - side, {1, 0}, {}, c},
                         FlatVertex{b + side, {1, 1}, {}, c}, FlatVertex{a + side, {0, 1}, {}, c}});
    }
  }
  // Particles: round camera-facing quads.
  SetShape({1, 0}, {32, 32});
  engine::FindObjectsOfType(found.effects);
  for (auto* fx : found.effects) {
    if (!fx->Enabled() || fx->Particles().empty()) continue;
    const Color tint = fx->GetMaterial() ? fx->GetMaterial()->color() : Color::White();
    for (const auto& p : fx->Particles()) {
      const Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
      const Color c = Multiply(p.color, tint);
      Quad({FlatVertex{p.position - r - u, {0, 0}, {}, c}, FlatVertex{p.position + r - u, {1, 0}, {}, c},
                         FlatVertex{p.position + r + u, {1, 1}, {}, c}, FlatVertex{p.position - r + u, {0, 1}, {}, c}});
    }
  }
  // One draw for every sprite, line and particle: they share the program and need no texture.
  FlushFlat();
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

// [SECTION] UI pass

namespace {

// The element rectangle `local` (its own units) as screen-pixel corners, with element uvs.
std::array<FlatVertex, 4> RectCorners(const Mat4& toScreen, Rect local, Color color) {
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::array<FlatVertex, 4> q;
  for (size_t i = 0; i < 4; ++i) {
    const Vec3 p = toScreen.MultiplyPoint({local.x + uv[i].x * local.width, local.y + uv[i].y * local.height, 0});
    q[i] = {{p.x, p.y, 0}, uv[i], uv[i], color};
  }
  return q;
}

Vec2 PixelSize(const std::array<FlatVertex, 4>& q) {
  return {engine::Distance(q[0].pos, q[1].pos), engine::Distance(q[0].pos, q[3].pos)};
}

}  // namespace

void GlRenderer::State::DrawUI(int width, int height) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  UseFlat(Ortho(static_cast<float>(width), static_cast<float>(height)));
  auto drawGraphic = [&](engine::Graphic& g, const Mat4& toScreen, const Rect& local) {
    if (auto* text = dynamic_cast<engine::Text*>(&g)) DrawText(*text, toScreen, local);
    else DrawImage(g, toScreen, local);
  };
  if (engine::EventSystem* events = engine::EventSystem::Current()) {
    // The event system's list, kept between frames: no hierarchy walk unless the UI changed.
    for (const auto& d : events->DrawnGraphics())
      if (d.graphic->rectTransform()) drawGraphic(*d.graphic, d.frame.toScreen, d.frame.rect);
  } else {
    for (engine::Graphic* g : engine::ui::GraphicsInDrawOrder()) {
      engine::RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      drawGraphic(*g, engine::ui::LocalToScreenMatrix(*rt), engine::ui::GetLocalRect(*rt));
    }
  }
  // UI particles sit over the graphics of their canvas; they are few and short-lived.
  style = {};
  engine::FindObjectsOfType(found.emitters);
  for (auto* emitter : found.emitters) {
    if (!emitter->Enabled() || emitter->Particles().empty() || !engine::ui::IsShownByCanvases(emitter->gameObject()))
      continue;
    const Mat4 toScreen = engine::ui::LocalToScreenMatrix(emitter->transform());
    for (const auto& p : emitter->Particles()) {
      const float h = p.size * 0.5f;
      Quad(RectCorners(toScreen, {p.position.x - h, p.position.y - h, p.size, p.size}, p.color));
    }
  }
  FlushFlat();
}

void GlRenderer::State::DrawImage(engine::Graphic& g, const Mat4& toScreen, Rect local) {
  Color color = g.GetColor();
  const engine::Material* material = g.GetMaterial();
  if (material && material->Shader() == kRingShader) return DrawRing(g, *material, toScreen, local);
  const bool gradient = material && material->Shader() == "UI/CornerGradient";
  if (material && !gradient) color = Multiply(color, material->color());
  if (color.a <= 0) return;

  ShapeStyle shape;
  FillStyle fill;
  const engine::Texture* texture = nullptr;
  Vec2 artSize{1, 1};
  if (auto* image = dynamic_cast<engine::Image*>(&g)) {
    if (engine::Sprite* sprite = image->GetSprite()) {
      texture = sprite->GetTexture();
      artSize = sprite->Size();
      if (image->PreserveAspect() && artSize.x > 0 && artSize.y > 0 && local.width > 0 && local.height > 0) {
        const float k = std::min(local.width / artSize.x, local.height / artSize.y);
        const Vec2 size = artSize * k, c = local.center();
        local = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
      }
    }
    fill = FillOf(*image);
    if (fill.method != 0 && fill.amount <= 0) return;
  } else if (auto* raw = dynamic_cast<engine::RawImage*>(&g)) {
    texture = raw->GetTexture();
    if (texture) artSize = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  }

  auto q = RectCorners(toScreen, local, color);
  if (gradient) {
    // Corner colours tint the element (bottom-left, bottom-right, top-right, top-left).
    static const char* kCorners[4] = {"_BottomLeftColor", "_BottomRightColor", "_TopRightColor", "_TopLeftColor"};
    for (size_t i = 0; i < 4; ++i) q[i].color = Multiply(color, material->GetColor(kCorners[i]));
  }
  const Vec2 sizePx = PixelSize(q);
  // A sliced sprite keeps its corners at their authored size; a simple one scales them.
  bool sliced = false;
  if (auto* image = dynamic_cast<engine::Image*>(&g)) sliced = image->Type() == engine::ImageType::Sliced;
  const float unitsToPx = local.width > 0 ? sizePx.x / local.width : 1.0f;
  shape = StyleOf(texture, sizePx, sliced ? sizePx * (1.0f / std::max(unitsToPx, 1e-4f)) : artSize);
  SetShape(shape, sizePx);
  SetFill(fill);
  style.ringWidth = 0;
  style.texMode = 0;
  Quad(q);
}

// A ring centred in the element: "_R" is its outer radius as a fraction of the element's half
// size (0 or below draws nothing), "_Width" its thickness (default kRingWidth), "_Color" its colour.
// "_Fade" (0..1) thins its alpha as it grows, so an expanding ring can fade out at its edge.
void GlRenderer::State::DrawRing(engine::Graphic& g, const engine::Material& material, const Mat4& toScreen, Rect local) {
  const float radius = std::min(material.GetFloat("_R"), 1.0f);
  if (!(radius > 0)) return;
  Color color = Multiply(g.GetColor(), material.color());
  color.a *= 1.0f - std::clamp(material.GetFloat("_Fade"), 0.0f, 1.0f) * radius;
  if (color.a <= 0) return;
  const float width = material.HasProperty("_Width") ? material.GetFloat("_Width") : kRingWidth;
  auto q = RectCorners(toScreen, local, color);
  const Vec2 sizePx = PixelSize(q);
  SetShape({3, radius}, sizePx);
  style.ringWidth = std::clamp(width, 0.0f, 1.0f);
  SetFill({});
  style.texMode = 0;
  Quad(q);
}

void GlRenderer::State::DrawText(engine::Text& text, const Mat4& toScreen, Rect local) {
  if (!font || text.GetColor().a <= 0) return;
  const auto& runs = text.Runs();
  if (runs.empty()) return;
  Color color = text.GetColor();
  if (text.GetMaterial()) color = Multiply(color, text.GetMaterial()->color());
  auto [entry, fresh] = textLayouts.try_emplace(text.InstanceId());
  TextLayout& layout = entry->second;
  // Room for a label's glyphs when it is first drawn: a counter that gains digits in play
  // lays out again without growing.
  if (fresh) layout.glyphs.reserve(kGlyphRoom);
  const bool sameText = layout.runs == runs && layout.local == local && layout.autoSize == text.AutoSize() &&
                        layout.fontSize == text.FontSize() && layout.fontSizeMin == text.FontSizeMin() &&
                        layout.fontSizeMax == text.FontSizeMax();
  if (!sameText) {
    layout.runs = runs;
    layout.local = local;
    layout.autoSize = text.AutoSize();
    layout.fontSize = text.FontSize();
    layout.fontSizeMin = text.FontSizeMin();
    layout.fontSizeMax = text.FontSizeMax();
    layout.size = text.AutoSize() ? FitFontSize(*font, runs, {local.width, local.height}, text.FontSizeMin(),
                                                text.FontSizeMax())
                                  : text.FontSize();
    layout.pixelSize = 0;  // lay out again below
    BakeReachOf(text);
  }
  const float size = layout.size;
  const Vec3 o = toScreen.MultiplyPoint({0, 0, 0}), x1 = toScreen.MultiplyPoint({1, 0, 0});
  const float pxPerUnit = engine::Distance(o, x1);
  const int pixelSize = std::clamp(static_cast<int>(std::lround(size * pxPerUnit)), 4, 256);
  if (size * pxPerUnit < 1) return;
  Atlas& atlas = AtlasFor(pixelSize);
  // Laid out again only when the atlas, colour or alignment changes, not at every animated size.
  if (layout.pixelSize != atlas.baked->pixelSize || !(layout.color == color) || layout.alignment != text.Alignment()) {
    LayoutText(*font, *atlas.baked, runs, color, local, size, text.Alignment(), layout.glyphs, layoutScratch);
    layout.pixelSize = atlas.baked->pixelSize;
    layout.color = color;
    layout.alignment = text.Alignment();
  }
  UseTexture(atlas.texture.get());
  SetShape({}, {1, 1});
  SetFill({});
  style.ringWidth = 0;
  style.texMode = 2;
  for (const auto& gq : layout.glyphs) {
    // Bold runs are drawn twice, a hair apart: one font file, and bold is rare in the UI.
    const int passes = gq.bold ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      Rect box = gq.box;
      box.x += static_cast<float>(pass) * size * 0.04f;
      auto q = RectCorners(toScreen, box, gq.color);
      const Vec2 tex[4] = {{gq.u0, gq.v1}, {gq.u1, gq.v1}, {gq.u1, gq.v0}, {gq.u0, gq.v0}};
      for (size_t i = 0; i < 4; ++i) q[i].tex = tex[i];
      Quad(q);
    }
  }
  style.texMode = 0;
}

// [SECTION] read back

std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
  engine::Engine* eng = engine::Engine::TryCurrent();
  width = eng ? eng->ScreenWidth() : 1;
  height = eng ? eng->ScreenHeight() : 1;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; images are stored top row first.
  std::vector<uint8_t> out(rows.size());
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(stride * y), stride,
                out.begin() + static_cast<std::ptrdiff_t>(stride * (height - 1 - y)));
  return out;
}

Color GlRenderer::PixelAt(int x, int y) const {
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng || x < 0 || y < 0 || x >= eng->ScreenWidth() || y >= eng->ScreenHeight()) return Color::Clear();
  uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool GlRenderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
  Draw();
  int w = 0, h = 0;
  auto pixels = ReadPixels(w, h);
  // The window has no alpha to speak of: save the picture opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return WritePng(file, w, h, pixels, error);
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    if (error) *error = "no picture to save";
    return false;
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace backends::gl
