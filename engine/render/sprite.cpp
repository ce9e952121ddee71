/*
 * Generates textures from shapes and prepares sprites over them. Rasterize measures each pixel
 * centre's distance to the shape's edge and turns it into alpha. A sprite without an authored
 * texture builds and owns a procedural one in OnLoaded, which also settles its region; code-made
 * sprites take that same path.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Signed distance from a pixel centre to the shape's edge (negative inside), in pixels.
float Distance(ProceduralShape shape, float px, float py, float w, float h, float radius) {
  float cx = px - w * 0.5f, cy = py - h * 0.5f;
  switch (shape) {
    case ProceduralShape::Circle: {
      // An ellipse for non-square textures; the distance is exact for circles.
      float r = std::min(w, h) * 0.5f;
      // Scales both axes so the ellipse becomes a circle of the shorter half-side: at 128×64, r is
      // 32 and x is halved, so a point 64 from the centre lands on the edge.
      float sx = r / (w * 0.5f), sy = r / (h * 0.5f);
      return std::sqrt(cx * sx * cx * sx + cy * sy * cy * sy) - r;
    }
    case ProceduralShape::RoundedRect: {
      // The radius cannot exceed half the shorter side; at 256×96, a radius of 60 becomes 48.
      float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
      // Offsets are taken from the corner circle's centre. Past it on both axes the distance is
      // round; elsewhere the larger offset decides, and the min term keeps interior values
      // negative.
      float qx = std::fabs(cx) - (w * 0.5f - r), qy = std::fabs(cy) - (h * 0.5f - r);
      float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    }
    case ProceduralShape::Rect:
    default:
      return std::max(std::fabs(cx) - w * 0.5f, std::fabs(cy) - h * 0.5f);
  }
}

int AtLeastOne(int v) { return v < 1 ? 1 : v; }

}  // namespace

std::unique_ptr<Texture> Texture::Procedural(ProceduralShape shape, int width, int height, float cornerRadius) {
  auto t = std::make_unique<Texture>();
  t->shape_ = shape;
  t->width_ = AtLeastOne(width);
  t->height_ = AtLeastOne(height);
  t->cornerRadius_ = cornerRadius < 0 ? 0 : cornerRadius;
  return t;
}

std::vector<uint8_t> Texture::Rasterize() const {
  const int w = AtLeastOne(width_), h = AtLeastOne(height_);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float d = Distance(shape_, x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), cornerRadius_);
      // A centre exactly on the edge gets half coverage, alpha 128. One half a pixel inside is
      // fully opaque, so a plain rectangle's border pixels stay at 255.
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
      pixels[i + 3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
    }
  }
  return pixels;
}

void Texture::Fields(FieldArchive& a) {
  Asset::Fields(a);
  a("width", width_);
  a("height", height_);
  a("shape", shape_);
  a("cornerRadius", cornerRadius_);
  a("file", file_);
  if (a.Reading()) {
    if (width_ < 1 || height_ < 1) throw FieldError("a texture needs a width and height of at least 1 pixel");
    if (cornerRadius_ < 0) cornerRadius_ = 0;
  }
}

std::unique_ptr<Sprite> Sprite::Procedural(ProceduralShape shape, int width, int height, float cornerRadius) {
  auto s = std::make_unique<Sprite>();
  s->shape_ = shape;
  s->size_ = {static_cast<float>(AtLeastOne(width)), static_cast<float>(AtLeastOne(height))};
  s->cornerRadius_ = cornerRadius;
  // Called by hand here, after the shape and size are set, because it builds the texture from
  // them.
  s->OnLoaded();
  return s;
}

void Sprite::Fields(FieldArchive& a) {
  Asset::Fields(a);
  a("texture", texture_);
  a("shape", shape_);
  a("size", size_);
  a("cornerRadius", cornerRadius_);
  a("rect", rect_);
  a("pivot", pivot_);
  a("pixelsPerUnit", pixelsPerUnit_);
  a("border", border_);
  if (a.Reading() && pixelsPerUnit_ <= 0) throw FieldError("pixelsPerUnit must be above 0");
}

void Sprite::OnLoaded() {
  // An authored texture is only pointed to; a generated one is held by ownTexture_, with texture_
  // aliasing it.
  if (!texture_) {
    ownTexture_ = Texture::Procedural(shape_, static_cast<int>(std::lround(size_.x)), static_cast<int>(std::lround(size_.y)),
                                      cornerRadius_);
    ownTexture_->SetName(Name());
    texture_ = ownTexture_.get();
  }
  // A region lacking a positive width or height is replaced whole, offset included, by the full
  // texture. This needs texture_ already set.
  if (rect_.width <= 0 || rect_.height <= 0)
    rect_ = {0, 0, static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())};
}

}  // namespace engine
