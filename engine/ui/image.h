#pragma once
// Images: a sprite (optionally filled part-way, for bars and timers) or a raw texture.

#include "engine/core/named_enum.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class ImageFillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

inline constexpr EnumName<ImageType> kImageTypeNames[] = {
    {ImageType::Simple, "simple"}, {ImageType::Sliced, "sliced"}, {ImageType::Tiled, "tiled"}, {ImageType::Filled, "filled"}};
inline constexpr EnumName<ImageFillMethod> kImageFillMethodNames[] = {{ImageFillMethod::Horizontal, "horizontal"},
                                                                      {ImageFillMethod::Vertical, "vertical"},
                                                                      {ImageFillMethod::Radial90, "radial90"},
                                                                      {ImageFillMethod::Radial180, "radial180"},
                                                                      {ImageFillMethod::Radial360, "radial360"}};
template <>
struct FieldCodec<ImageType> : NamedEnumCodec<ImageType, kImageTypeNames> {};
template <>
struct FieldCodec<ImageFillMethod> : NamedEnumCodec<ImageFillMethod, kImageFillMethodNames> {};

/// Authored as {"type": "Image", "sprite": "Sprites/Bar", "imageType": "filled",
/// "fillMethod": "horizontal", "fillAmount": 0.25, "color": "#FFFFFF"}.
class Image : public Graphic {
 public:
  /// The sprite drawn; nullptr draws a plain rectangle in the image's colour.
  engine::Sprite* GetSprite() const { return sprite_; }
  void SetSprite(engine::Sprite* sprite) { sprite_ = sprite; }
  /// How the sprite fills the rectangle (only Filled uses the fill settings).
  ImageType Type() const { return type_; }
  void SetType(ImageType type) { type_ = type; }

  /// Visible fraction of a filled image, 0..1 (values outside are clamped).
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
  /// Along which axis or round which angle a filled image fills.
  ImageFillMethod FillMethod() const { return fillMethod_; }
  void SetFillMethod(ImageFillMethod method) { fillMethod_ = method; }
  /// Where the fill starts: 0 = left / bottom / first corner, counting round for radial fills.
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  /// Radial fills turn clockwise (true) or counter-clockwise.
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; }
  /// Keeps the sprite's aspect ratio inside the rectangle.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }

  void Fields(FieldArchive& a) override;

 private:
  engine::Sprite* sprite_ = nullptr;
  ImageType type_ = ImageType::Simple;
  float fillAmount_ = 1;
  ImageFillMethod fillMethod_ = ImageFillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

/// A texture drawn over the rectangle, with a UV region.
class RawImage : public Graphic {
 public:
  /// The texture drawn, or nullptr (a plain rectangle in the colour).
  engine::Texture* GetTexture() const { return texture_; }
  void SetTexture(engine::Texture* texture) { texture_ = texture; }
  /// Region of the texture drawn, in 0..1 texture coordinates.
  Rect UVRect() const { return uvRect_; }
  void SetUVRect(Rect r) { uvRect_ = r; }

  void Fields(FieldArchive& a) override;

 private:
  engine::Texture* texture_ = nullptr;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
