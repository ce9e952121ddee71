#include "framework/utilities/billboard_ui.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace Qarv::Vantle::Utilities {

void BillboardUI::Awake() {
  engine::Camera* main = engine::Camera::Main();
  if (!main) {
    engine::Log::Error("Main Camera is empty!");
    return;
  }
  camTransform = &main->transform();
}

// After the updates, so that it follows the camera's pose of this frame (the camera brain
// places the camera in its own after-update step; a camera that moved later shows one frame late).
void BillboardUI::LateUpdate() {
  if (!camTransform) return;
  transform().LookAt(transform().Position() + camTransform->Forward(), camTransform->Up());
}

}  // namespace Qarv::Vantle::Utilities
