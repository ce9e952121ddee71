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

  void Fields(engine::FieldArchive& a) override;
};
