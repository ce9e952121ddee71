#pragma once
// Minimal image assets: a texture is a size and either an image file or a procedural shape; a
// sprite is a region of a texture with a pivot. Art is made in code, so shapes are enough.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/named_enum.h"
#include "engine/scene/asset.h"

namespace engine {

/// Shapes a texture can be generated from: white, with the shape's coverage in alpha.
enum class ProceduralShape { Rect = 0, Circle = 1, RoundedRect = 2 };

inline constexpr EnumName<ProceduralShape> kProceduralShapeNames[] = {
    {ProceduralShape::Rect, "rect"}, {ProceduralShape::Circle, "circle"}, {ProceduralShape::RoundedRect, "rounded-rect"}};
template <>
struct FieldCodec<ProceduralShape> : NamedEnumCodec<ProceduralShape, kProceduralShapeNames> {};

/// A texture asset: {"width": 128, "height": 128, "shape": "circle"} or {"file": "Textures/ring.png"}
/// (files are read by the drawing backend; headless runs only need the size).
class Texture : public Asset {
 public:
  /// A procedural texture of `width` × `height` pixels (each at least 1).
  static std::unique_ptr<Texture> Procedural(ProceduralShape shape, int width, int height, float cornerRadius = 0);

  /// Size in pixels (at least 1 each).
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// The shape Rasterize() draws.
  ProceduralShape Shape() const { return shape_; }
  /// Corner radius in pixels for rounded rectangles.
  float CornerRadius() const { return cornerRadius_; }
  /// Image file under the assets folder, or "" for a procedural texture.
  const std::string& File() const { return file_; }

  /// The procedural shape as RGBA8 rows, bottom row first: white, alpha = coverage of each
  /// pixel (edges are antialiased over one pixel). Width × Height × 4 bytes.
  std::vector<uint8_t> Rasterize() const;

  void Fields(FieldArchive& a) override;

 private:
  int width_ = 64;
  int height_ = 64;
  ProceduralShape shape_ = ProceduralShape::Rect;
  float cornerRadius_ = 0;
  std::string file_;
};

/// A sprite asset: a region of a texture with a pivot. Without a "texture" it generates its own
/// from "shape", "size" and "cornerRadius": {"shape": "rounded-rect", "size": [256, 96], "cornerRadius": 24}.
class Sprite : public Asset {
 public:
  /// A sprite over its own procedural texture of `width` × `height` pixels.
  static std::unique_ptr<Sprite> Procedural(ProceduralShape shape, int width, int height, float cornerRadius = 0);

  /// The texture drawn from (never null once loaded or made by Procedural()).
  engine::Texture* GetTexture() const { return texture_; }
  /// Region of the texture in pixels.
  Rect TextureRect() const { return rect_; }
  /// Size in pixels (the region's size).
  Vec2 Size() const { return {rect_.width, rect_.height}; }
  /// Pivot as a fraction of the size (0.5, 0.5 = centre).
  Vec2 Pivot() const { return pivot_; }
  /// Pixels per world unit when drawn by a sprite renderer.
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  /// Nine-slice borders in pixels (left, bottom, right, top).
  Vec4 Border() const { return border_; }

  void Fields(FieldArchive& a) override;
  void OnLoaded() override;

 private:
  engine::Texture* texture_ = nullptr;
  std::unique_ptr<engine::Texture> ownTexture_;
  ProceduralShape shape_ = ProceduralShape::Rect;
  Vec2 size_{64, 64};
  float cornerRadius_ = 0;
  Rect rect_{};
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
  Vec4 border_{};
};

}  // namespace engine
