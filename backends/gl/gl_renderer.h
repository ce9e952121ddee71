#pragma once
// Draws the engine's render and UI data with OpenGL 3.3 core, once per frame in the render
// phase: the main camera's background, every enabled mesh renderer lit by one directional
// light, sprites, lines and particles, then every shown UI graphic of the screen-space canvases
// in draw order (images with their shape and fill, raw images, text, UI particles).
//
// Needs a current GL 3.3 core context (the window backend makes one) for its whole life.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace backends::gl {

struct RendererOptions {
  /// TrueType font text is drawn with; when it cannot be read, text is left out (logged once).
  std::filesystem::path fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// Direction the light travels in, world space (normalised when used).
  engine::Vec3 lightDirection{0.35f, -0.8f, 0.45f};
};

class GlRenderer : public engine::Subsystem {
 public:
  /// Builds the shaders and meshes in the current context; `present` shows the finished frame
  /// (a buffer swap; may be empty). Throws std::runtime_error when a shader does not build.
  explicit GlRenderer(std::function<void()> present, RendererOptions options = {});
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws the frame, then presents it.
  void OnRender() override;
  /// Forgets what was kept for a destroyed label (its text layout).
  void OnObjectDestroyed(engine::Object& obj) override;
  /// Draws the current state of the running engine into the back buffer at the screen size
  /// (engine::Screen); a clear to black when there is no engine.
  void Draw();
  /// The framebuffer as RGBA8, `width` × `height`, top row first.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;
  /// The colour of one framebuffer pixel (x, y from the bottom-left corner); clear black outside.
  engine::Color PixelAt(int x, int y) const;
  /// Draws the current state and writes it as a PNG file. False with `error` set when the file
  /// cannot be written.
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
  /// Frames drawn so far.
  int64_t FramesDrawn() const { return frames_; }
  /// Draw calls the last frame made (meshes, flat batches); 0 before the first frame.
  int DrawCallsLastFrame() const;
  /// Of those, the mesh draws (one per mesh renderer); the rest draw batches of flat quads.
  int MeshDrawsLastFrame() const;
  /// Text atlases made so far (one per size on the ladder, kept once made).
  int AtlasCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::function<void()> present_;
  int64_t frames_ = 0;
};

/// Writes RGBA8 pixels (top row first) as a PNG file. False with `error` set on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace backends::gl
