#pragma once
// Names the gameplay virtual camera that the debug console's camera options move.

#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "engine/render/virtual_camera.h"
#include "shell/singleton.h"

/// Authored as {"type": "DebugConsoleController", "virtualCam": {"ref": 1802}} in a level scene.
class DebugConsoleController : public Singleton<DebugConsoleController> {
 public:
  /// The gameplay virtual camera; none leaves the camera options with nothing to move.
  engine::Ref<engine::VirtualCamera> virtualCam;

  // Inline, so that test worlds that build the level systems can register the type without
  // linking the console's options.
  void Fields(engine::FieldArchive& a) override {
    Component::Fields(a);
    a("virtualCam", virtualCam);
  }
};
