#pragma once
// A sprite drawn as a textured quad in the world.

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  /// The sprite drawn, or nullptr (nothing drawn).
  engine::Sprite* GetSprite() const { return sprite_; }
  void SetSprite(engine::Sprite* sprite) { sprite_ = sprite; }
  /// Tint multiplied with the sprite.
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Mirrors the sprite left–right (FlipX) or top–bottom (FlipY).
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  void Fields(FieldArchive& a) override {
    Renderer::Fields(a);
    a("sprite", sprite_);
    a("color", color_);
    a("flipX", flipX_);
    a("flipY", flipY_);
  }

 private:
  engine::Sprite* sprite_ = nullptr;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
